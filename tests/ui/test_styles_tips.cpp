// Window styling and balloon tips from the tip file.
#include "support/TestSupport.h"

#include "platform/IniFile.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/BalloonToolTip.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/frmEdit.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Prints a QString quoted in googletest failure messages. Argument-dependent lookup finds it in
// the global namespace.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace modSetControlStyles;

namespace {

// Stands in for the tip file in unit tests. Keys are "section/key" in lower case, and both parts
// are lowered before the lookup, so "frmX" finds "frmx/...". A missing key gives an empty QString.
// The lambda keeps its own copy of the hash, so it outlives the argument.
TipLookup mapLookup(const QHash<QString, QString>& values) {
    return [values](const QString& section, const QString& key) {
        return values.value(section.toLower() + "/" + key.toLower());
    };
}

// "@name" takes the value of another key in the same section, and "%Name" takes a key in the
// Common section. The result is trimmed, and a target that does not exist gives an empty value.
TEST(TipRules, RedirectionIsFollowedOnce) {
    const auto lookup = mapLookup({
        {"frmx/plain", "Port~Serial port"},
        {"frmx/same", "@plain"},
        {"frmx/common", "%Baud"},
        {"common/baud", "Baud rate~Speed of the line"},
        {"frmx/twice", "@chained"},
        {"frmx/chained", "%Baud"},
        {"frmx/dangling", "@nowhere"},
        {"frmx/padded", "   Title~text   "},
    });
    struct Case {
        const char* key;
        const char* expected;
    };
    // The "twice" case shows that redirection goes one level only: @chained reaches "%Baud", which
    // comes back as it stands.
    const std::vector<Case> cases{
        {"plain", "Port~Serial port"},
        {"same", "Port~Serial port"},
        {"common", "Baud rate~Speed of the line"},
        {"twice", "%Baud"}, // one level: the mark is text
        {"dangling", ""},
        {"missing", ""},
        {"padded", "Title~text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveTipValue(lookup, "frmX", c.key), QString::fromLatin1(c.expected)) << c.key;
}

// A 1500-character value comes back cut to its first 1000.
TEST(TipRules, ValuesAreReadUpTo1000Characters) {
    const QString longValue(1500, QChar('x'));
    const auto lookup = mapLookup({{"frmx/long", longValue}});
    EXPECT_EQ(ResolveTipValue(lookup, "frmX", "long").size(), 1000);
}

// The text before the first "~" is the title and the rest is the text, with each "|" made a CRLF.
// Without "~" the title is "Parameter Tip", and "A~b~c" splits only at the first mark.
TEST(TipRules, TitleAndText) {
    struct Case {
        QString value;
        TipText expected;
    };
    const std::vector<Case> cases{
        {"Port~Serial port of the sensor|COM1 to COM255",
         {"Port", "Serial port of the sensor\r\nCOM1 to COM255"}},
        {"No title here", {"Parameter Tip", "No title here"}},
        {"~Only text", {"", "Only text"}},
        {"A~b~c", {"A", "b~c"}},
        {"Title~", {"Title", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTipValue(c.value), c.expected) << c.value.toStdString();
}

// A blank becomes a line break once more than 50 characters stand before it in the current line.
// Each "|" always breaks and starts the count again, and 60 characters without a blank stay on one
// line.
TEST(TipRules, LinesBreakAtBarsAndAtBlanksAfter50Characters) {
    const QString c50(50, 'a');
    const QString c51(51, 'b');
    const QString c60(60, 'c');
    struct Case {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases{
        {c60, c60},                                  // no blank: one line
        {c51 + " more text", c51 + "\r\nmore text"}, // blank after 51 characters breaks
        {c50 + " more", c50 + " more"},              // after 50 it does not
        {"a|b||c", "a\r\nb\r\n\r\nc"},
        {c51 + "|" + c51 + " x", c51 + "\r\n" + c51 + "\r\nx"}, // "|" restarts the count
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreakTipLines(c.text), c.expected) << c.text.toStdString();
}

// ReadTip gives nothing when the text after "~" is empty, so "Title~" and "~" make no tip even
// though the keys exist.
TEST(TipRules, NoTipWithoutText) {
    const auto lookup = mapLookup({{"frmx/a", "Title~"}, {"frmx/b", "~"}, {"frmx/c", "x~y"}});
    EXPECT_FALSE(ReadTip(lookup, "frmX", "a"));
    EXPECT_FALSE(ReadTip(lookup, "frmX", "b"));
    EXPECT_FALSE(ReadTip(lookup, "frmX", "missing"));
    EXPECT_TRUE(ReadTip(lookup, "frmX", "c"));
    // TipKeyOf drops an "(index)" suffix, so every member of a control array shares one key; a
    // name without brackets stays whole.
    EXPECT_EQ(TipKeyOf("optAveraging(1)"), "optAveraging");
    EXPECT_EQ(TipKeyOf("numSwitch1Hysteresis_Setpoint2"), "numSwitch1Hysteresis_Setpoint2");
}

// A window with one control of each kind, and a tip file for it in a temporary data folder.
class TipForm : public ::testing::Test {
protected:
    // Stands in for the program's data folder; the tip file and prefs.ini are written into it.
    QTemporaryDir dataDir;
    // Holds the data-folder variable as it was before the test, so TearDown can restore it.
    QByteArray savedData;
    // Owned here: created in SetUp and deleted in TearDown after gPreferences stops pointing at
    // it.
    clsTollvaneINI* prefs = nullptr;
    // Declared before the control pointers, so it exists when they are created as its children;
    // its destructor deletes them all.
    QWidget form;
    QLabel* lblInfo = new QLabel("Info", &form);
    // Has a tool-tip of its own and no key in the file, to show that such a tip is kept.
    QLabel* lblKeep = new QLabel("Keep", &form);
    QGroupBox* fraGroup = new QGroupBox("Group", &form);
    QCheckBox* chkFast = new QCheckBox("Fast", fraGroup);
    // The object names make these two members of one array, optAveraging(0) and (1), which share
    // one key.
    QRadioButton* opt0 = new QRadioButton("Off", fraGroup);
    QRadioButton* opt1 = new QRadioButton("On", fraGroup);
    MaskedEdit* numValue = new MaskedEdit(&form);
    ChoiceList* cboList = new ChoiceList(&form);
    MyLabel* lblMine = new MyLabel(&form);
    QPushButton* cmdGo = new QPushButton("Go", &form);
    QPlainTextEdit* txtNotes = new QPlainTextEdit(&form);
    // Registered with children-only scope, so a balloon is expected over hysteresisInner but not
    // over this outer widget.
    QWidget* hysteresis = new QWidget(&form);
    QWidget* hysteresisInner = new QWidget(hysteresis);
    // A plain combo box: a kind that takes no tip even though the file has a key for it.
    QComboBox* cboPlain = new QComboBox(&form);

    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        savedData = qgetenv("BRENNOMAT_DATA_DIR");
        // Points the program at the temporary folder, so the registrations below read this tip
        // file.
        qputenv("BRENNOMAT_DATA_DIR", dataDir.path().toUtf8());
        writeTips("[frmTipTest]\r\n"
                  "lblInfo=Info title~Label text\r\n"
                  "fraGroup=Group~Frame text\r\n"
                  "chkFast=Fast~Check text\r\n"
                  "optAveraging=Averaging~Shared by the array\r\n"
                  "numValue=%Distance\r\n"
                  "cboList=@shared\r\n"
                  "shared=List~List text\r\n"
                  "lblMine=Mine~MyLabel text\r\n"
                  "cmdGo=Go~Button text\r\n"
                  "txtNotes=Notes text without title\r\n"
                  "ctlHys=Hysteresis~Inside only\r\n"
                  "cboPlain=Plain~Not a kind with tips\r\n"
                  "other=Other~Another text\r\n"
                  "[Common]\r\n"
                  "Distance=Distance~Common text\r\n");
        prefs = new clsTollvaneINI(dataDir.path() + "/prefs.ini");
        prefs->Load(); // no file: every preference at its default
        gPreferences = prefs;
        // The window's object name is the section name in the tip file, and each control's object
        // name is its key.
        form.setObjectName("frmTipTest");
        lblInfo->setObjectName("lblInfo");
        lblKeep->setObjectName("lblKeep");
        lblKeep->setToolTip("kept");
        fraGroup->setObjectName("fraGroup");
        chkFast->setObjectName("chkFast");
        opt0->setObjectName("optAveraging(0)");
        opt1->setObjectName("optAveraging(1)");
        numValue->setObjectName("numValue");
        cboList->setObjectName("cboList");
        lblMine->setObjectName("lblMine");
        cmdGo->setObjectName("cmdGo");
        txtNotes->setObjectName("txtNotes");
        hysteresis->setObjectName("ctlHys");
        // A plain QWidget has no kind of its own; this property marks it as the hysteresis kind.
        hysteresis->setProperty("ControlKind", int(KindHysteresis));
        cboPlain->setObjectName("cboPlain");
    }
    void TearDown() override {
        gPreferences = nullptr;
        delete prefs;
        // qgetenv gives a null array when the variable was unset, so the variable is unset again
        // rather than set to an empty value.
        if (savedData.isNull())
            qunsetenv("BRENNOMAT_DATA_DIR");
        else
            qputenv("BRENNOMAT_DATA_DIR", savedData);
    }
    // An ASSERT inside a helper ends only the helper, not the calling test, though the test is
    // still marked failed.
    void writeTips(const QByteArray& text) {
        ASSERT_TRUE(TestSupport::writeFile(dataDir.path() + "/tttfile.ini", text));
    }
    static BalloonToolTip::Scope scopeOf(BalloonToolTip* t, QWidget* w) {
        return t->tipFor(w)->scope;
    }
};

TEST_F(TipForm, EachKindGetsItsTipTheWayItsKindTakesIt) {
    using Scope = BalloonToolTip::Scope;
    // Set before AddFormToolTips, which the expectations show reads the delay and visible times at
    // registration.
    gPreferences->LongParameter(Pref::SystemTTTDelayTime, 350);
    gPreferences->LongParameter(Pref::SystemTTTVisibleTime, 9000);
    AddFormToolTips(&form);
    BalloonToolTip* tips = BalloonTTT(&form);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->DelayTime(), 350);
    EXPECT_EQ(tips->VisibleTime(), 9000);

    struct Case {
        QWidget* w;
        Scope scope;
        QString title;
        QString text;
    };
    // The scope depends on the kind: numValue takes Window, cboList and lblMine take
    // WindowAndChildren, hysteresis takes ChildrenOnly, and the rest take Control. numValue's
    // "%Distance" resolves through the Common section.
    const std::vector<Case> cases{
        {fraGroup, Scope::Control, "Group", "Frame text"},
        {chkFast, Scope::Control, "Fast", "Check text"},
        {opt0, Scope::Control, "Averaging", "Shared by the array"},
        {opt1, Scope::Control, "Averaging", "Shared by the array"},
        {numValue, Scope::Window, "Distance", "Common text"},
        {cboList, Scope::WindowAndChildren, "List", "List text"},
        {lblMine, Scope::WindowAndChildren, "Mine", "MyLabel text"},
        {cmdGo, Scope::Control, "Go", "Button text"},
        {txtNotes, Scope::Control, "Parameter Tip", "Notes text without title"},
        {hysteresis, Scope::ChildrenOnly, "Hysteresis", "Inside only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        const auto tip = tips->tipFor(c.w);
        ASSERT_TRUE(tip.has_value());
        EXPECT_EQ(tip->scope, c.scope);
        EXPECT_EQ(tip->title, c.title);
        EXPECT_EQ(tip->text, c.text);
    }
    // Labels take the text alone as their own tool-tip; a label without a key keeps its own.
    EXPECT_FALSE(tips->tipFor(lblInfo));
    EXPECT_EQ(lblInfo->toolTip(), "Label text");
    EXPECT_EQ(lblKeep->toolTip(), "kept");
    // Kinds without tips, and the parts inside a control, get none.
    EXPECT_FALSE(tips->tipFor(cboPlain));
    // The edit inside numValue and the label inside lblMine get no entry of their own.
    EXPECT_FALSE(tips->tipFor(numValue->edit()));
    EXPECT_FALSE(tips->tipFor(lblMine->label()));
}

// Turning tips off removes the window's tip object at the next registration. A control
// registration then finds no object to add to.
TEST_F(TipForm, TipsOffLeaveTheWindowWithoutATipObject) {
    AddFormToolTips(&form);
    ASSERT_NE(BalloonTTT(&form), nullptr);
    gPreferences->BoolParameter(Pref::SystemShowTTT, false);
    AddFormToolTips(&form);
    EXPECT_EQ(BalloonTTT(&form), nullptr);
    AddControlToolTips(&form, cmdGo, "other");
    EXPECT_EQ(BalloonTTT(&form), nullptr);
}

TEST_F(TipForm, ControlTipChangesAndRemoval) {
    AddControlToolTips(&form, cmdGo, "other"); // no tip object yet: nothing happens
    EXPECT_EQ(BalloonTTT(&form), nullptr);
    AddFormToolTips(&form);
    AddControlToolTips(&form, cmdGo, "other");
    const auto tip = BalloonTTT(&form)->tipFor(cmdGo);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title, "Other");
    EXPECT_EQ(tip->text, "Another text");
    // An explicit key replaces numValue's tip, but numValue keeps the Window scope of its kind.
    AddControlToolTips(&form, numValue, "shared");
    EXPECT_EQ(BalloonTTT(&form)->tipFor(numValue)->title, "List");
    EXPECT_EQ(BalloonTTT(&form)->tipFor(numValue)->scope, BalloonToolTip::Scope::Window);
    RemoveFormToolTips(&form);
    EXPECT_EQ(BalloonTTT(&form), nullptr);
}

// The second file lists only cmdGo, so chkFast loses its tip: a registration replaces the whole
// set instead of merging with the earlier one.
TEST_F(TipForm, FileIsReadAnewAtEachRegistration) {
    AddFormToolTips(&form);
    EXPECT_EQ(BalloonTTT(&form)->tipFor(cmdGo)->text, "Button text");
    writeTips("[frmTipTest]\r\ncmdGo=Go~Changed text\r\n");
    AddFormToolTips(&form);
    EXPECT_EQ(BalloonTTT(&form)->tipFor(cmdGo)->text, "Changed text");
    EXPECT_FALSE(BalloonTTT(&form)->tipFor(chkFast));
}

// With the file missing, the tip object still exists but holds no tips.
TEST_F(TipForm, MissingFileGivesNoTipsAndNoMessage) {
    QFile::remove(dataDir.path() + "/tttfile.ini");
    AddFormToolTips(&form);
    ASSERT_NE(BalloonTTT(&form), nullptr);
    EXPECT_TRUE(BalloonTTT(&form)->tips().empty());
    // Called with the file absent; the test only requires that the call returns.
    CheckToolTipFile(true);
}

TEST_F(TipForm, BalloonShowsAfterTheDelay) {
    gPreferences->LongParameter(Pref::SystemTTTDelayTime, 10);
    form.show();
    AddFormToolTips(&form);
    BalloonToolTip* tips = BalloonTTT(&form);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(cmdGo, &enter);
    // Enter is sent straight to cmdGo. The balloon comes only after the delay, so the test polls
    // for it.
    ASSERT_TRUE(Wait::until([&] { return tips->shownBalloon() != nullptr; }, 10000));
    QWidget* balloon = tips->shownBalloon();
    EXPECT_EQ(balloon->findChild<QLabel*>("Title")->text(), "Go");
    EXPECT_EQ(balloon->findChild<QLabel*>("Text")->text(), "Button text");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(cmdGo, &leave);
    // Leave hides the balloon at once, without a wait.
    EXPECT_EQ(tips->shownBalloon(), nullptr);
    // A window with children-only registration shows its tip over the inside only.
    QCoreApplication::sendEvent(hysteresis, &enter);
    // 50 is well past the delay of 10 set above, so a balloon would have shown by now if the outer
    // widget took one.
    Wait::yieldFor(50);
    EXPECT_EQ(tips->shownBalloon(), nullptr);
    QCoreApplication::sendEvent(hysteresisInner, &enter);
    EXPECT_TRUE(Wait::until([&] { return tips->shownBalloon() != nullptr; }, 10000));
}

// Saves gFormBackColor and puts it back at the end; only EXPECT checks come between, so the
// restore is reached even when a check fails.
TEST_F(TipForm, ControlStylesByKind) {
    const long saved = gFormBackColor;
    gFormBackColor = 0x00D8E4EC; // RGB(236, 228, 216)
    const QColor formColor(236, 228, 216);
    // Starts lblMine at back style 0, so the test shows that SetControlStyles sets it to 1.
    lblMine->setBackStyle(0);
    SetControlStyles(&form);
    EXPECT_EQ(form.palette().color(QPalette::Window), formColor);
    EXPECT_EQ(cboList->BackColorOdd(), 0xFCD5C2);
    EXPECT_FALSE(cboList->UseThemes());
    EXPECT_EQ(numValue->BackColorFocus(), 0xC8F7FF);
    EXPECT_EQ(numValue->CaptionBackColor(), gFormBackColor);
    EXPECT_FALSE(lblInfo->autoFillBackground());
    EXPECT_EQ(lblMine->BackColor(), gFormBackColor);
    EXPECT_EQ(lblMine->BackStyle(), 1);
    EXPECT_EQ(fraGroup->palette().color(QPalette::Window), formColor);
    EXPECT_EQ(chkFast->palette().color(QPalette::Window), formColor);
    // A QComboBox falls to KindOther, while the ChoiceList above is styled as a list.
    EXPECT_EQ(GetControlType(cboPlain), KindOther);
    EXPECT_EQ(GetControlType(txtNotes), KindTextBox);
    EXPECT_EQ(GetControlType(cmdGo), KindCommandButton);
    EXPECT_EQ(GetControlType(opt1), KindOptionButton);
    gFormBackColor = saved;
}

} // namespace

namespace {

// The tip file delivered with the program: every key gives a tip, every redirection lands.
TEST(DeliveredTipFile, EveryKeyGivesATip) {
    // The file delivered with the program is read as UTF-8 from the source data folder, not the
    // temporary one.
    IniDocument doc(IniEncoding::Utf8);
    ASSERT_TRUE(doc.load(QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR) + "/tttfile.ini"));
    const auto lookup = [&doc](const QString& s, const QString& k) { return doc.value(s, k); };
    ASSERT_FALSE(doc.sections().isEmpty());
    for (const QString& section : doc.sections()) {
        for (const QString& key : doc.keys(section)) {
            SCOPED_TRACE((section + "/" + key).toStdString());
            const QString resolved = ResolveTipValue(lookup, section, key);
            // A value that still starts with "@" or "%" after resolving means a chain deeper than
            // one level.
            EXPECT_FALSE(resolved.startsWith('@') || resolved.startsWith('%'));
            const auto tip = ReadTip(lookup, section, key);
            ASSERT_TRUE(tip.has_value());
            // Every key must yield a tip with a title. A value without "~" gets the default title,
            // so only an empty title part fails here.
            EXPECT_FALSE(tip->title.isEmpty());
        }
    }
}

// There is no AddFormToolTips call: constructing the editor alone is expected to register tips for
// its five controls.
TEST(DeliveredTipFile, NotesEditorControlsAllHaveTips) {
    const QByteArray saved = qgetenv("BRENNOMAT_DATA_DIR");
    qputenv("BRENNOMAT_DATA_DIR", BRENNOMAT_SOURCE_DATA_DIR);
    {
        frmEdit editor;
        BalloonToolTip* tips = BalloonTTT(&editor);
        ASSERT_NE(tips, nullptr); // no preferences loaded: tips are on by default
        for (const char* name : {"Text1", "cmdPrint", "cmdEdit", "cmdOk", "cmdCancel"})
            EXPECT_TRUE(tips->tipFor(editor.findChild<QWidget*>(name))) << name;
        editor.reject();
        EXPECT_EQ(BalloonTTT(&editor), nullptr); // released at unload
    }
    if (saved.isNull())
        qunsetenv("BRENNOMAT_DATA_DIR");
    else
        qputenv("BRENNOMAT_DATA_DIR", saved);
}

} // namespace
