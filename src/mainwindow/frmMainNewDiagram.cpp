// The set-up diagram of the main window: the redraw, the boxes and markers built at Load, the
// drawing primitives, the range section, the text backgrounds, the model picture and the
// hidden gesture on it. The analog and switch sections have files of their own.
#include "mainwindow/frmMainNew.h"

#include "diagram/DiagramCanvas.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/LightweightControl.h"
#include "diagram/MarkerPlacement.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/SensorPicture.h"
#include "diagram/clsLabelAndMarker2.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Colors.h"
#include "ui/MyLabel.h"
#include "ui/StdFont.h"
#include "ui/Twips.h"
#include "ui/WindowTable.h"
#include "ui/clsToolBarItem.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

namespace {

// Packs the channels as red + 256 × green + 65536 × blue, so red sits in the low byte; for example
// rgb(0, 128, 128) gives 32768 + 8388608 = 8421376.
constexpr long rgb(int r, int g, int b) {
    return r + 256L * g + 65536L * b;
}

// Model pictures by model index: the plain picture's index in the design list (its variant
// follows it).
constexpr int kPictureOfModel[modModelModule::ModelCount] = {
    0, 0,  2,  4,  6,  6,  8,  10, 12, // 0-8
    0, 2,  4,  0,  0,  0,  10, 6,  6,  // 9-17
    8, 12, 14, 14, 16, 16, 4,          // 18-24
};

// The model index of a set-up, and whether it is one of the table's.
int modelIndex(const clsSensor& setup) {
    // Rounds parameter 99 half to even, so 2.5 gives 2 and 3.5 gives 4. The result is not
    // range-checked here, so callers must pass it through knownModel before indexing
    // kPictureOfModel or calling modModelModule.
    return static_cast<int>(Numbers::roundHalfEven(setup.Parameter(99)));
}
bool knownModel(int index) {
    // Bounds for kPictureOfModel and the modModelModule tests. A negative or too-large parameter
    // 99 counts as no model: no picture is shown and the output-flag rules in the else branch
    // apply.
    return index >= 0 && index < modModelModule::ModelCount;
}
bool isRemote(int index) {
    // The range check runs first, so an index outside the table gives false and IsREMOTE never
    // sees it.
    return knownModel(index) && modModelModule::IsREMOTE(short(index));
}

bool showHeaders() {
    // Without preferences, headers count as hidden. DrawMarkerBackgrounds then does nothing, and
    // PlaceMarker lays markers out as if they had no headers.
    return gPreferences && gPreferences->BoolParameter(Pref::SystemShowHeaders);
}
long headerForeground() {
    // Falls back to 0 when there are no preferences; the same holds for the background below.
    return gPreferences ? gPreferences->LongParameter(Pref::SystemHeaderForeground) : 0;
}
long headerBackground() {
    return gPreferences ? gPreferences->LongParameter(Pref::SystemHeaderBackground) : 0;
}

int decimalsOf(const QString& format) {
    // Counts the characters after the first point, so "0.000" gives 5 − 1 − 1 = 3, and a format
    // without a point gives 0.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.size() - point - 1);
}

} // namespace

// ---- Geometry and drawing primitives ---------------------------------------------------------

double frmMainNew::DistanceToX(const clsSensor& shownSetup, const clsBox& box,
                               double distance) const {
    // Maps a distance across the box using the shown set-up's range ends, parameters 31 and 32, so
    // the same distance lands at a different x in each view.
    return DiagramGeometry::DistanceToX(box, distance, shownSetup.Parameter(31),
                                        shownSetup.Parameter(32));
}

void frmMainNew::DrawLine(const clsPoint& p1, const clsPoint& p2, long colour, double width,
                          short style) {
    // The width is rounded half to even. Width and style go back to 1 and solid after the stroke,
    // so the next canvas call starts from plain settings.
    canvas->setDrawWidth(int(Numbers::roundHalfEven(width)));
    canvas->setDrawStyle(style);
    canvas->Line(float(p1.X), float(p1.Y), float(p2.X), float(p2.Y), colour);
    canvas->setDrawWidth(1);
    canvas->setDrawStyle(0);
}

void frmMainNew::DrawLineC(const clsPoint& p, long colour, double width, short style) {
    // LineTo continues from the canvas's current point, so this must follow DrawLine or another
    // DrawLineC. The analog section chains the pieces of its transfer line this way, changing
    // colour between pieces.
    canvas->setDrawWidth(int(Numbers::roundHalfEven(width)));
    canvas->setDrawStyle(style);
    canvas->LineTo(float(p.X), float(p.Y), colour);
    canvas->setDrawWidth(1);
    canvas->setDrawStyle(0);
}

bool frmMainNew::IsBetweenX(const clsPoint& p, const clsPoint& left, const clsPoint& right) {
    return DiagramGeometry::IsBetweenX(p, left, right);
}

bool frmMainNew::IsRightOf(const clsPoint& a, const clsPoint& b) {
    return DiagramGeometry::IsRightOf(a, b);
}

void frmMainNew::DrawBox(const clsBox& box) {
    // An invisible box draws nothing. The range box is built invisible, so only the analog and
    // switch boxes are painted.
    if (!box.Visible)
        return;
    // Paint order matters: the shadow, shifted s right and s up, goes first, the fill then covers
    // all but a strip of it, and the outline and dashed inner frame go on top.
    const double s = box.ShadowOffset;
    const double right = box.Left + box.Width;
    const double bottom = box.Top + box.Height;
    canvas->FilledBox(float(box.Left + s), float(box.Top - s), float(right + s), float(bottom - s),
                      box.ShadowColor);
    canvas->FilledBox(float(box.Left), float(box.Top), float(right), float(bottom), box.FillColor);
    canvas->Box(float(box.Left), float(box.Top), float(right), float(bottom), box.LineColor);
    // Style 2 draws the dashed frame at the box's Draw edges; the markers and transfer line use
    // those edges too.
    canvas->setDrawStyle(2);
    canvas->Box(float(box.DrawLeft()), float(box.DrawTop()), float(box.DrawRight()),
                float(box.DrawBottom()), box.LineColor);
    canvas->setDrawStyle(0);
}

void frmMainNew::PlaceMarker(clsMarker2& marker) {
    // Passes the current header setting, so placement makes room for a header only when headers
    // are shown.
    MarkerPlacement::PlaceMarker(marker, showHeaders());
}

QString frmMainNew::DistanceText(double distance) const {
    // Without units or preferences, the text is the shortest form of the number with no unit.
    // Otherwise the decimals follow the unit's format string: with a format such as "0.00", 2
    // decimals are written, then a space and the unit name.
    if (!gUnits || !gPreferences)
        return Numbers::shortestText(distance);
    const short units = gPreferences->IntParameter(Pref::DistanceUnits);
    return Numbers::fixedText(distance, decimalsOf(gUnits->DistanceFormatString(units))) +
           QLatin1Char(' ') + gUnits->DistanceUnits(units);
}

// ---- Built at Load ---------------------------------------------------------------------------

void frmMainNew::BuildDiagramBoxes() {
    // Each diagram box takes its geometry from the design shape of the same section, so
    // BuildDiagramDesign must have created the shapes first.
    const std::pair<clsBox*, ShapeControl*> boxes[] = {
        {&boxRange, shpRangeBox},
        {&boxAnalog, shpAnalogBox},
        {&boxSwitch1, shpSwitch1Box},
        {&boxSwitch2, shpSwitch2Box},
    };
    for (const auto& [box, shape] : boxes) {
        // Geometry is copied on every build, while colours, margin and shadow are fixed. The
        // margin is 150 twips and the shadow 60 twips.
        box->Left = shape->Left();
        box->Top = shape->Top();
        box->Width = shape->Width();
        box->Height = shape->Height();
        box->Margin = 150;
        box->LineColor = rgb(0, 0, 0);
        box->ErrorColor = rgb(255, 0, 0);
        box->FillColor = rgb(220, 220, 220);
        box->ShadowColor = rgb(0, 0, 0);
        box->ShadowOffset = 60;
        box->DataColor = rgb(0, 0, 255);
        // Only the range box is hidden. Its coordinates still place the range markers, the range
        // lines and the model pictures.
        box->Visible = box != &boxRange;
    }

    // Centred on the range box's height; plain pictures in the strip left of it, variants
    // 200 twips right of it.
    for (int i = 0; i < sensorPictures.size(); ++i) {
        SensorPicture* picture = sensorPictures[i];
        // Pixels to twips at 15 twips per pixel; a 96-pixel picture is 1440 twips wide.
        const double width = picture->width() * 15.0;
        const double height = picture->height() * 15.0;
        const double top = boxRange.Top + boxRange.Height / 2 - height / 2;
        // Odd indices are variants, because the design list gives each plain picture followed by
        // its variant.
        const bool variant = i % 2 == 1;
        // A plain picture is centred in the strip from 0 to the range box's left edge. With Left
        // 2040 and a width of 1440, left = (2040 − 1440) / 2 = 300. A variant starts 200 twips
        // past the box's right edge, for example 2040 + 8415 + 200 = 10655.
        const double left =
            variant ? boxRange.Left + boxRange.Width + 200 : (boxRange.Left - width) / 2;
        Twips::place(picture, left, top, width, height);
    }
}

void frmMainNew::BuildDiagramMarkers() {
    // One row per marker. The row gives the click source member to build (or none), the marker,
    // its glyph, label and optional header, the header caption, and the position codes passed to
    // the marker.
    const struct {
        clsLabelAndMarker2** source;
        clsMarker2* marker;
        PictureBox* glyph;
        MyLabel* label;
        MyLabel* header;
        const char* headerCaption;
        int labelCode;
        int headerCode;
    } table[] = {
        {&lamMinRange, &markerMinRange, mrkMinRange, lblMinRange, hdrMinRange, "Range MIN", 4, 6},
        {&lamMaxRange, &markerMaxRange, mrkMaxRange, lblMaxRange, hdrMaxRange, "Range MAX", 4, 6},
        {&lamMaxOutput, &markerMaxOutput, mrkMaxOutput, lblMaxOutput, nullptr, nullptr, 3, 0},
        {&lamMinOutput, &markerMinOutput, mrkMinOutput, lblMinOutput, nullptr, nullptr, 3, 0},
        {&lamMinEndpoint, &markerMinEndpoint, mrkMinEndpoint, lblMinEndpoint, hdrMinEndpoint,
         "Low Value Endpoint", 5, 7},
        {&lamMaxEndpoint, &markerMaxEndpoint, mrkMaxEndpoint, lblMaxEndpoint, hdrMaxEndpoint,
         "High Value Endpoint", 4, 6},
        {&lamSwitch1On, &markerSwitch1On, mrkSwitch1On, lblSwitch1On, nullptr, nullptr, 3, 0},
        {&lamSwitch1Off, &markerSwitch1Off, mrkSwitch1Off, lblSwitch1Off, nullptr, nullptr, 3, 0},
        {&lamSwitch1Setpoint, &markerSwitch1Setpoint, mrkSwitch1Setpoint, lblSwitch1Setpoint,
         hdrSwitch1Setpoint, "Setpoint", 5, 7},
        {&lamSwitch1Setpoint2, &markerSwitch1Setpoint2, mrkSwitch1Setpoint2, lblSwitch1Setpoint2,
         hdrSwitch1Setpoint2, "Window Far", 4, 6},
        {&lamSwitch2On, &markerSwitch2On, mrkSwitch2On, lblSwitch2On, nullptr, nullptr, 3, 0},
        {&lamSwitch2Off, &markerSwitch2Off, mrkSwitch2Off, lblSwitch2Off, nullptr, nullptr, 3, 0},
        {&lamSwitch2Setpoint, &markerSwitch2Setpoint, mrkSwitch2Setpoint, lblSwitch2Setpoint,
         hdrSwitch2Setpoint, "Setpoint", 5, 7},
        {&lamSwitch2Setpoint2, &markerSwitch2Setpoint2, mrkSwitch2Setpoint2, lblSwitch2Setpoint2,
         hdrSwitch2Setpoint2, "Window Far", 4, 6},
        {nullptr, &markerDistance, mrkDistance, lblDistance, nullptr, nullptr, 3, 0},
    };
    // 1. The click sources.
    for (const auto& row : table) {
        // Only the distance row has no click source.
        if (!row.source)
            continue;
        // A repeated build frees the previous click source before it is replaced, so each row owns
        // exactly one.
        delete *row.source; // built once; a second build replaces them
        *row.source = new clsLabelAndMarker2(this);
        (*row.source)->Init(row.label, row.glyph, row.header);
    }
    // 2 and 3. The markers with their controls and position codes.
    for (const auto& row : table) {
        // Every row, including the distance row, gets its glyph and label. Only rows with a header
        // get a header control and a header position code.
        row.marker->setMark(row.glyph);
        row.marker->setLabel(row.label);
        if (row.header)
            row.marker->setHeader(row.header);
        row.marker->setLabelPosition(row.labelCode);
        if (row.header)
            row.marker->setHeaderPosition(row.headerCode);
    }
    // 4. Header captions.
    for (const auto& row : table) {
        // Captions are set only where a header exists; rows without a header have a null caption
        // that is never read.
        if (row.header)
            row.header->setCaption(QString::fromLatin1(row.headerCaption));
    }
}

// ---- Redraw ----------------------------------------------------------------------------------

void frmMainNew::RedrawScreen() {
    // All three set-ups must exist, because the view switch below dereferences whichever is chosen
    // without further checks.
    if (!canvas || !gWorkspaceSetup || !gSensorSetup || !gFileSetup)
        return;
    // 1. The set-up of the shown space; it lives only for this redraw.
    const clsSensor* shown = gCurrentView == 1   ? gSensorSetup
                             : gCurrentView == 2 ? gFileSetup
                                                 : gWorkspaceSetup;
    {
        const clsSensor& shownSetup = *shown;

        // 2. Echo strength.
        if (gCurrentView == 1) {
            // The echo bars appear only in the Sensor view for parameter 98 above 46. Nothing here
            // hides them for a lower value.
            if (gSensorSetup->Parameter(98) > 46) {
                lblPWText->show();
                pbPulseWidth1->show();
            }
        } else {
            // Outside the Sensor view the echo bars and both status letters are hidden.
            lblPWText->hide();
            pbPulseWidth1->hide();
            pbPulseWidth2->hide();
            lblRefStatus->hide();
            lblTargetStatus->hide();
        }

        // 3. Output flags and the large distance of models without outputs.
        const int model = modelIndex(shownSetup);
        // The output flags set in this step are read by every section drawn below, so they must be
        // settled before canvas->Cls and the section calls.
        if (isRemote(model)) {
            // A remote model has no outputs. Its large distance label spans the analog box widened
            // by 600 twips on each side and doubled in height, and shows only in the Sensor view.
            currentOutputEnabled = false;
            voltageOutputEnabled = false;
            switch1OutputEnabled = false;
            switch2OutputEnabled = false;
            lblLargeDistance->setFont(DesignFonts::font(QStringLiteral("Courier New"), 100, true));
            const double left = shpAnalogBox->Left(), top = shpAnalogBox->Top();
            const double width = shpAnalogBox->Width(), height = shpAnalogBox->Height();
            Twips::place(lblLargeDistance, left - 600, top, width + 1200, 2 * height);
            lblLargeDistance->setVisible(shown == gSensorSetup);
        } else {
            lblLargeDistance->hide();
            // Parameters 91 and 90 choose the outputs. For example, with 91 = 1 and 90 = 3 on a
            // model that is not 9-wire, the current output is on, voltage is off, Switch 1 is off
            // and Switch 2 is on.
            const double out1 = shownSetup.Parameter(91);
            const double out2 = shownSetup.Parameter(90);
            // A 9-wire model always has both analog outputs. Its switches are on whenever their
            // parameter is nonzero.
            if (knownModel(model) && modModelModule::Is9Wire(short(model))) {
                currentOutputEnabled = true;
                voltageOutputEnabled = true;
                switch1OutputEnabled = out1 != 0;
                switch2OutputEnabled = out2 != 0;
            } else {
                currentOutputEnabled = out1 == 1;
                voltageOutputEnabled = out2 == 1;
                switch1OutputEnabled = out1 == 2 || out1 == 3;
                switch2OutputEnabled = out2 == 2 || out2 == 3;
            }
        }

        // 4. and 5. A clean drawing, then the sections.
        canvas->Cls();
        // Range goes first because the analog section reads the range markers' centre x to pin
        // endpoint markers that fall outside the range.
        DrawRangeSection(shownSetup);
        DrawAnalogSection(shownSetup);
        DrawSwitch1Section(shownSetup);
        DrawSwitch2Section(shownSetup);

        // 6. The model picture.
        ShowModelPicture(shownSetup);
    } // 7. The shown set-up is let go.

    // 8. Meters, transistors and indicator legends.
    EnableMetersAndSwitches();
    // 9. File Notes works in the File view only.
    if (tbrNotes)
        tbrNotes->setEnabled(gCurrentView == 2);
    // 10. Backgrounds behind the marker texts, over the lines.
    DrawMarkerBackgrounds();
}

void frmMainNew::ShowModelPicture(const clsSensor& shownSetup) {
    for (SensorPicture* picture : sensorPictures)
        picture->hide();
    const int model = modelIndex(shownSetup);
    if (!knownModel(model))
        return;
    const int plain = kPictureOfModel[model];
    // Parameter 115 nonzero selects the variant, which sits one index after the plain picture. For
    // example, model 3 maps to plain 4 and variant 5.
    const int index = shownSetup.Parameter(115) == 0 ? plain : plain + 1;
    // The index is checked against the list size, so a missing picture leaves all of them hidden
    // rather than indexing past the end.
    if (index < sensorPictures.size())
        sensorPictures[index]->show();
}

// ---- Range section ---------------------------------------------------------------------------

void frmMainNew::DrawRangeSection(const clsSensor& shownSetup) {
    auto rangeMarkerY = [&](const PictureBox* glyph) {
        // The height is rounded and then halved as a whole number, so 255 gives 127. With Top 1440
        // and shadow 60, the centre is 1440 − 127 − 60 = 1253.
        const long h = static_cast<long>(Numbers::roundHalfEven(glyph->Height()));
        return boxRange.Top - double(h / 2) - boxRange.ShadowOffset;
    };
    markerMinRange.setVisible(true);
    lblMinRange->setCaption(DistanceText(shownSetup.Parameter(31)));
    // The range ends sit one margin inside each side: 2040 + 150 = 2190 and 2040 + 8415 − 150 =
    // 10305. DistanceToX maps parameters 31 and 32 to these same x values.
    markerMinRange.setCenterX(boxRange.Left + boxRange.Margin);
    markerMinRange.setCenterY(rangeMarkerY(mrkMinRange));

    markerMaxRange.setVisible(true);
    lblMaxRange->setCaption(DistanceText(shownSetup.Parameter(32)));
    markerMaxRange.setCenterX(boxRange.Left + boxRange.Width - boxRange.Margin);
    markerMaxRange.setCenterY(rangeMarkerY(mrkMaxRange));

    // The range box is built invisible, so this call paints nothing.
    DrawBox(boxRange);

    // The range ends carried down through the boxes in use.
    double bottom = boxAnalog.Top + boxAnalog.Height;
    // The teal range lines run down to the lowest box in use: Switch 2, then Switch 1, else the
    // analog bottom. A remote model stops them at the analog box's top.
    if (switch2OutputEnabled)
        bottom = boxSwitch2.Top + boxSwitch2.Height;
    else if (switch1OutputEnabled)
        bottom = boxSwitch1.Top + boxSwitch1.Height;
    else if (isRemote(modelIndex(shownSetup)))
        bottom = boxAnalog.Top;
    for (const double x :
         {boxRange.Left + boxRange.Margin, boxRange.Left + boxRange.Width - boxRange.Margin}) {
        clsPoint top, end;
        top.InitPoint(x, boxRange.Top);
        end.InitPoint(x, bottom);
        DrawLine(top, end, rgb(0, 128, 128), 2, 0);
    }

    // Placed after the centres are set, since placement works from the centre.
    PlaceMarker(markerMaxRange);
    PlaceMarker(markerMinRange);
}

// ---- Text backgrounds ------------------------------------------------------------------------

void frmMainNew::DrawMarkerBackgrounds() {
    // With headers off, neither header nor label texts get a fill behind them.
    if (!showHeaders())
        return;
    for (const clsMarker2* marker :
         {&markerMaxRange, &markerMinRange, &markerMaxOutput, &markerMinOutput, &markerMaxEndpoint,
          &markerMinEndpoint, &markerSwitch1On, &markerSwitch1Off, &markerSwitch1Setpoint,
          &markerSwitch1Setpoint2, &markerSwitch2On, &markerSwitch2Off, &markerSwitch2Setpoint,
          &markerSwitch2Setpoint2, &markerDistance})
        DrawMarkerBackground(*marker);
}

void frmMainNew::DrawMarkerBackground(const clsMarker2& marker) {
    // A hidden marker gets no fill, so stale positions of an unused section leave no boxes.
    if (!marker.Visible())
        return;
    auto fillBehind = [&](const MyLabel* text, long colour) {
        canvas->FilledBox(text->MyLeft(), text->MyTop(), text->MyLeft() + text->MyWidth(),
                          text->MyTop() + text->MyHeight(), colour);
    };
    // The header's text colour is set here too, so header colours follow the preferences at each
    // redraw.
    if (marker.HasHeader() && marker.Header()) {
        fillBehind(marker.Header(), headerBackground());
        marker.Header()->setForeColor(headerForeground());
    }
    if (marker.Label())
        fillBehind(marker.Label(), Colors::toColorRef(palette().color(QPalette::Window)));
}

// ---- Hidden gesture --------------------------------------------------------------------------

void frmMainNew::HandleSensorPictureMouseDown(int Button, int Shift) {
    // Acts only on button value 2 with shift bit 4 set, and only while a sensor is connected.
    if (Button != 2 || !(Shift & 4) || !gSensorSetup || !gSensorSetup->SensorConnected())
        return;
    // The gesture does nothing while another command is running.
    if (CommandScope::active())
        return;
    CommandScope scope;
    // QPointer turns null if the window deletes itself, so the delete below then does nothing. A
    // window that is not a QDialog is deleted without ever being shown.
    QPointer<QWidget> window = WindowTable::create(QStringLiteral("frmActive2Default"), this);
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->exec();
    delete window.data();
    activateWindow();
}
