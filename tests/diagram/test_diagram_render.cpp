// What the user sees: the recorded drawing and the lightweight shapes painted on the client
// area, checked on a headless render, which equals the shown window's own picture; and the
// echo-strength controls after a real connection.
#include "DiagramFixture.h"
#include "SimulatedSensor.h"
#include "diagram/LightweightControl.h"
#include "diagram/ProgressBar.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>

namespace {

QImage render(QWidget* w) {
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    w->render(&image);
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

} // namespace

TEST_F(Diagram, RenderedBoxShadowLinesAndGuides) {
    model(0);
    // Both analog outputs; the High Value Endpoint beyond Range MAX: a red edge piece.
    set({{90, 1}, {91, 1}, {31, 10}, {32, 50}, {33, 20}, {34, 60}});
    redraw();
    const QImage img = render(form->clientArea);
    const QColor back = form->palette().color(QPalette::Window);
    // Analog box body 2040, 2640 to 10455, 4965 twips: pixels 136, 176 to 697, 331.
    EXPECT_EQ(at(img, 140, 250), QColor(220, 220, 220));
    // The shadow, 4 pixels right and up: right of the body, above it, not below or before.
    EXPECT_EQ(at(img, 699, 250), QColor(0, 0, 0));
    EXPECT_EQ(at(img, 300, 173), QColor(0, 0, 0));
    EXPECT_EQ(at(img, 699, 330), back);
    EXPECT_EQ(at(img, 138, 173), back);
    // Outline and the dotted draw area (2190 twips: pixel 146).
    EXPECT_EQ(at(img, 136, 250), QColor(0, 0, 0));
    // The red piece on the right edge (10305 twips: pixel 687) is 4 pixels wide.
    const int y = 190;
    int red = 0;
    for (int x = 680; x < 695; ++x)
        red += at(img, x, y) == QColor(255, 0, 0);
    EXPECT_EQ(red, 4);
    EXPECT_EQ(at(img, 687, y), QColor(255, 0, 0));
    // The teal range guide, 2 pixels wide, between the range box and the analog box.
    int teal = 0;
    for (int x = 140; x < 152; ++x)
        teal += at(img, x, 163) == QColor(0, 128, 128);
    EXPECT_EQ(teal, 2);
}

TEST_F(Diagram, HeadlessRenderEqualsTheShownWindow) {
    // The window keeps the design's notices (the lost-communications line, the polling frame)
    // until the status timer's first tick: both pictures are taken after a tick.
    QSignalSpy ticks(form->timSensorConnected, &QTimer::timeout);
    const auto nextTick = [&ticks] {
        const qsizetype seen = ticks.size();
        return Wait::until([&] { return ticks.size() > seen; }, 10000);
    };
    model(2);
    set({{90, 2}, {91, 3}, {42, 1}, {52, 0}});
    redraw();
    ASSERT_TRUE(nextTick());
    const QImage hidden = render(form);
    showAndActivate();
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus(); // no text cursor blinking in the picture
    // What the showing and the activation started has run by the tick after them.
    ASSERT_TRUE(nextTick());
    const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), hidden.size());
    EXPECT_TRUE(shown == hidden);
}

TEST_F(Diagram, LightweightShapesPaintOverTheDrawingAndUnderControls) {
    const qsizetype designShapes = form->canvas->Controls().size();
    form->canvas->Cls();
    auto* shape = new ShapeControl(form->canvas, QStringLiteral("shpTest"));
    shape->Move(1500, 3000, 600, 300); // pixels 100, 200, 40 x 20
    shape->setBackStyle(1);
    shape->setBackColor(rgb(0, 255, 0));
    shape->setBorderWidth(2);
    shape->setBorderColor(rgb(0, 0, 0));
    auto* line = new LineControl(form->canvas, QStringLiteral("linTest"));
    line->setLine(3000, 3300, 6000, 3300); // pixels 200 to 400 at 220
    line->setBorderColor(rgb(200, 0, 0));
    form->canvas->FilledBox(1500, 3000, 6000, 4500, rgb(0, 0, 255)); // the drawing below both
    EXPECT_EQ(form->findChild<ShapeControl*>("shpTest"), shape);

    QImage img = render(form->clientArea);
    EXPECT_EQ(at(img, 120, 210), QColor(0, 255, 0));
    EXPECT_EQ(at(img, 100, 210), QColor(0, 0, 0)); // 2-pixel border inside the shape
    EXPECT_EQ(at(img, 101, 210), QColor(0, 0, 0));
    EXPECT_EQ(at(img, 102, 210), QColor(0, 255, 0));
    EXPECT_EQ(at(img, 300, 220), QColor(200, 0, 0));
    EXPECT_EQ(at(img, 300, 240), QColor(0, 0, 255));
    EXPECT_FLOAT_EQ(shape->Left(), 1500);

    shape->hide();
    line->setBorderStyle(0);
    img = render(form->clientArea);
    EXPECT_EQ(at(img, 120, 210), QColor(0, 0, 255));
    EXPECT_EQ(at(img, 300, 220), QColor(0, 0, 255));
    delete shape;
    delete line;
    EXPECT_EQ(form->canvas->Controls().size(), designShapes); // the design's shapes remain
}

TEST_F(Diagram, ConnectShowsTheEchoStrengthFromFirmware47On) {
    for (int firmware : {46, 47}) {
        auto simulator = startSimOnFourDigitPort();
        ASSERT_TRUE(simulator);
        sim::SimulatedSensor& sensor = *simulator;
        const int port = sensor.tcpPort();
        ASSERT_TRUE(sensor.setRegister(1, 530, uint16_t(firmware)));
        // No live readings: they would move the bars the connect has just set.
        sensor.addFault({.function = 3,
                         .firstRegister = 520,
                         .lastRegister = 527,
                         .fault = sim::Fault::exception(2)});
        closeWindow();
        modPublicClasses::DestroyPublicClasses();
        load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
        form->lblPWText->show();
        form->pbPulseWidth1->show();
        form->pbPulseWidth2->show();
        form->pbPulseWidth1->setValue(120);
        showAndActivate();
        ASSERT_TRUE(
            Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
            << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(gSensorSetup->Parameter(98), firmware);
        const bool shown = firmware > 46;
        EXPECT_EQ(!form->lblPWText->isHidden(), shown) << firmware;
        EXPECT_EQ(!form->pbPulseWidth1->isHidden(), shown) << firmware;
        EXPECT_EQ(!form->pbPulseWidth2->isHidden(), shown) << firmware; // left alone at 47
        if (shown) {
            EXPECT_EQ(form->pbPulseWidth1->Value(), 0);
        }
        form->mnuDisconnect->trigger();
    }
}
