// Inside a frame, check boxes, option buttons and labels show the frame as it is drawn: around
// their indicator and text the window shows the same pixels as without the control. (The style
// draws a frame's inside a shade darker than the form colour; a control filling itself with the
// form colour would show there as a lighter strip.)
#include "mainwindow/MainWindowFixture.h"
#include "platform/Clock.h"
#include "support/TestPorts.h"
#include "ui/ChoiceList.h"
#include "ui/MyLabel.h"
#include "ui/WindowTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace {

// Where a control draws marks of its own (indicator, text with its focus frame; a frame's
// title and box), in the control's coordinates, with a pixel to spare for smoothing.
QRegion marksOf(QWidget* w) {
    QStyle* style = w->style();
    QRegion marks;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        marks += style->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, w);
        marks += style->subElementRect(
            check ? QStyle::SE_CheckBoxFocusRect : QStyle::SE_RadioButtonFocusRect, &opt, w);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        marks += label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(frame);
        opt.text = frame->title();
        opt.textAlignment = frame->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, w);
        marks += title;
        marks += QRect(0, title.bottom() + 1, w->width(), w->height()); // the box below it
    }
    QRegion spared;
    for (const QRect& r : marks)
        spared += r.adjusted(-1, -1, 1, 1);
    return spared;
}

// The frame a control sits in, nullptr when none.
QGroupBox* frameOf(const QWidget* w, const QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* frame = qobject_cast<QGroupBox*>(p))
            return frame;
    return nullptr;
}

struct Case {
    const char* window;
    const char* control;
    const char* part;                 // a part of the control that shows the text, or nullptr
    void (*prepare)(QWidget* window); // puts the window in the mode that shows the control
};

void referenceTarget(QWidget* window) {
    auto* list = window->findChild<ChoiceList*>(QStringLiteral("cboTemperatureCompensation"));
    ASSERT_TRUE(list);
    list->combo()->setCurrentIndex(4); // "Reference Target" shows the averaging
}

const Case kCases[] = {
    {"frmMainNew", "chkDoPolling", nullptr, nullptr},
    {"frmConnectSensor", "chkAllPorts", nullptr, nullptr},
    {"frmConnectSensor", "chkAllBaudRates", nullptr, nullptr},
    {"frmConnectSensor", "lblOptions", nullptr, nullptr},
    {"frmNetList", "chkWiring", nullptr, nullptr},
    {"frmNetList", "lblComInfo1", nullptr, nullptr},
    {"frmStripChart", "optVertical(1)", nullptr, nullptr},
    {"frmStripChart", "chkStatistics", nullptr, nullptr},
    {"frmTollvanePrefs", "chkTTT", nullptr, nullptr},
    {"frmTollvanePrefs", "numTTTDelayTime", "Caption", nullptr},
    {"frmMeasurements", "optAveraging(0)", nullptr, referenceTarget},
    {"frmMeasurements", "fraRTAveraging", nullptr, referenceTarget},
    {"frmMeasurements", "numMeasurementInterval", "Caption", nullptr},
    {"frmStatistics", "optMode(1)", nullptr, nullptr},
    {"frmRangeTest", "chkShowSamples", nullptr, nullptr},
    {"frmRangeTest", "numScanMin", "Caption", nullptr},
};

class ControlsInFrames : public MainWindow {
protected:
    // The pixels around the control's marks, with the control and without it.
    void checkAround(QWidget* window, const Case& c) {
        QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_TRUE(control);
        QWidget* shown =
            c.part ? control->findChild<QWidget*>(QString::fromLatin1(c.part)) : control;
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->isVisible());
        ASSERT_TRUE(frameOf(control, window));
        // A label control draws its text with its inner label, which covers it whole.
        QWidget* drawing = shown;
        if (auto* mine = qobject_cast<MyLabel*>(shown))
            drawing = mine->label();
        const QRegion around = QRegion(shown->rect()) - marksOf(drawing);
        ASSERT_GT(around.rectCount(), 0);

        const QImage with = window->grab().toImage();
        QSizePolicy policy = shown->sizePolicy();
        policy.setRetainSizeWhenHidden(true); // the others keep their places
        shown->setSizePolicy(policy);
        shown->hide();
        const QImage without = window->grab().toImage();
        shown->show();

        const QPoint origin = shown->mapTo(window, QPoint(0, 0));
        int count = 0;
        int differ = 0;
        QString first;
        for (const QRect& r : around) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QPoint p = origin + QPoint(x, y);
                    ++count;
                    if (with.pixelColor(p) == without.pixelColor(p))
                        continue;
                    if (differ++ == 0)
                        first = QStringLiteral("at (%1, %2) %3 where the frame shows %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(with.pixelColor(p).name(), without.pixelColor(p).name());
                }
            }
        }
        EXPECT_GT(count, 20);
        EXPECT_EQ(differ, 0) << differ << " of " << count << " pixels around the marks differ, "
                             << first.toStdString();
    }
};

TEST_F(ControlsInFrames, ShowTheFrameAroundTheirMarks) {
    // Group Control shows its frames only when the preferences' port (COM1) can be opened.
    MappedPty port(1);
    Clock::Manual clock;
    Wait::VirtualTime virtualTime(clock);
    load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.control);
        const QString name = QString::fromLatin1(c.window);
        if (name == form->objectName()) {
            checkAround(form, c);
            continue;
        }
        std::unique_ptr<QWidget> window(WindowTable::create(name, form));
        ASSERT_TRUE(window);
        if (c.prepare)
            c.prepare(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        checkAround(window.get(), c);
    }
}

} // namespace
