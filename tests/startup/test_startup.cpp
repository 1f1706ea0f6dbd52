// The start procedure and the global objects: command-line modes, second instance, the order of
// creation and release, user folders and the preferences saved at the end.
#include "mainwindow/frmMainNew.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/Wait.h"
#include "sensor/clsParameterDB.h"
#include "services/GlobalObjects.h"
#include "services/clsRegSettings.h"
#include "services/clsTollvaneINI.h"
#include "startup/frmSplash.h"
#include "startup/modPublicClasses.h"
#include "startup/modStartup.h"
#include "support/ModalDriver.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Counts the windows of one name (the splash window by default) shown while it lives.
class SplashWatch : public QObject {
public:
    explicit SplashWatch(QString name = QStringLiteral("frmSplash")) : name_(std::move(name)) {
        qApp->installEventFilter(this);
    }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == name_)
            ++shown;
        return false;
    }

private:
    QString name_;
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("BRENNOMAT_SPLASH_MS", "0");
        MessageService::setResponder(&boxes);
    }
    void TearDown() override {
        closeProgram();
        MessageService::setResponder(nullptr);
        modPublicClasses::SetObserver(nullptr);
        gCommandLine.clear();
    }

    frmMainNew* form() const { return qobject_cast<frmMainNew*>(gMainForm); }

    // Ends the run as the user would (the close box), and waits until the window is gone.
    void closeProgram() {
        if (form() && form()->IsLoaded() && !form()->IsUnloaded())
            form()->close();
        EXPECT_TRUE(!form() || form()->IsUnloaded());
        delete gMainForm; // what the message loop would do once back at its top level
        ASSERT_FALSE(modPublicClasses::PublicClassesExist());
    }

    // The interface mode leaves the main window loaded; the program would end here.
    // (The Modbus object drives the window's component, so it goes first.)
    void discardWithoutUnload() {
        modPublicClasses::DestroyPublicClasses();
        delete gMainForm;
    }

    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
};

} // namespace

TEST_F(Startup, CommandLineWordsAreMatchedWholeAndExactly) {
    struct Case {
        QStringList arguments;
        const char* mode; // "interface", "params" or "normal"
    } cases[] = {
        {{"SETINTERFACE"}, "interface"}, {{"PARAMS"}, "params"},  {{"setinterface"}, "normal"},
        {{"PARAMS", "x"}, "normal"},     {{"PARAMSx"}, "normal"}, {{}, "normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString mode = QString::fromLatin1(c.mode);
        // The interface mode waits in its dialog until it is left.
        std::shared_ptr<ModalDriver::Run> leave;
        if (mode == "interface")
            leave = ModalDriver::whenShown(
                "frmSetInterface", [](QWidget* w) { ModalDriver::click(w, "cmdExit"); }, 20000);
        const modStartup::Outcome outcome = modStartup::Main(c.arguments);
        EXPECT_EQ(gCommandLine, c.arguments.join(' '));
        QPointer<frmMainNew> f = form();
        ASSERT_TRUE(f);
        EXPECT_EQ(outcome.runMessageLoop, mode == "normal");
        EXPECT_EQ(f->isVisible(), mode == "normal");
        if (mode == "interface") {
            // Ends the program directly: the window stays loaded, nothing is unloaded.
            EXPECT_TRUE(leave->ran && !leave->timedOut);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_TRUE(modPublicClasses::PublicClassesExist());
            EXPECT_FALSE(f->IsUnloaded());
            discardWithoutUnload();
        } else if (mode == "params") {
            // The files are written, the normal shutdown has run; the window was never shown.
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_TRUE(QFileInfo::exists(Paths::paramsFolder() + "/QN64S1_STD.param"));
            EXPECT_TRUE(f->IsUnloaded());
            EXPECT_FALSE(modPublicClasses::PublicClassesExist());
            closeProgram();
        } else {
            closeProgram();
        }
    }
}

TEST_F(Startup, InterfaceModeShowsItsDialogAloneAndEndsWithoutTheUnload) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        SplashWatch mainWindow(QStringLiteral("frmMainNew"));
        auto leave = ModalDriver::whenShown(
            "frmSetInterface",
            [&](QWidget* w) {
                ASSERT_TRUE(gPreferences);
                gPreferences->BoolParameter(Pref::SystemShowTTT, false); // would be saved
                if (closeBox)
                    w->close();
                else
                    ModalDriver::click(w, "cmdExit");
            },
            20000);
        const modStartup::Outcome outcome = modStartup::Main({"SETINTERFACE"});
        EXPECT_TRUE(leave->ran && !leave->timedOut);
        EXPECT_FALSE(outcome.runMessageLoop);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(mainWindow.shown, 0);
        ASSERT_TRUE(form());
        EXPECT_FALSE(form()->IsUnloaded());
        EXPECT_TRUE(modPublicClasses::PublicClassesExist());
        discardWithoutUnload();
        EXPECT_FALSE(QFileInfo::exists(clsTollvaneINI::DefaultFileName()));
    }
}

TEST_F(Startup, AutoCommandLineSetsThePreferences) {
    struct Case {
        QStringList arguments;
        const char* mode;
        bool useIP;
        short commPort, baudrate, netAddress, ipPort;
        const char* ipAddress;
    } cases[] = {
        {{"AUTO", "COM5,1,4"}, "COM", false, 1, 4, 5, 0, "0.0.0.0"},
        {{"AUTO", "COM", "5,", "1,", "4"}, "COM", false, 1, 4, 5, 0, "0.0.0.0"},
        {{"AUTO", "IP2,192.168.1.20,502"}, "IP", true, 1, 0, 2, 502, "192.168.1.20"},
        // Ignored whole: the defaults stay.
        {{"AUTO", "COM5,1,9"}, "", false, 1, 0, 1, 0, "0.0.0.0"},
        {{"AUTO", "IP2,192.168.1.300,502"}, "", false, 1, 0, 1, 0, "0.0.0.0"},
        {{"auto", "COM5,1,4"}, "", false, 1, 0, 1, 0, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(clsTollvaneINI::DefaultFileName());
        modStartup::Main(c.arguments);
        ASSERT_TRUE(gPreferences);
        const clsTollvaneINI& p = *gPreferences;
        EXPECT_EQ(p.BoolParameter(Pref::CommunicationsUseIP), c.useIP);
        EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), c.commPort);
        EXPECT_EQ(p.IntParameter(Pref::CommunicationsBaudrate), c.baudrate);
        EXPECT_EQ(p.IntParameter(Pref::CommunicationsNetAddress), c.netAddress);
        EXPECT_EQ(p.IntParameter(Pref::CommunicationsIPPort), c.ipPort);
        EXPECT_EQ(p.StrParameter(Pref::CommunicationsIPAddress), QString::fromLatin1(c.ipAddress));
        EXPECT_EQ(gAutoNetAddress.isEmpty(), *c.mode == 0);
        closeProgram();
        // Settings from the command line are kept for the next start.
        clsTollvaneINI saved;
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.IntParameter(Pref::CommunicationsNetAddress), c.netAddress);
    }
}

TEST_F(Startup, GlobalObjectsLiveFromLoadToUnloadInTheirOrder) {
    QStringList created, released;
    bool limitsReadAtCreation = false;
    modPublicClasses::SetObserver([&](const QString& name, bool isCreated) {
        (isCreated ? created : released) << name;
        if (isCreated && name == "gParameterDB")
            limitsReadAtCreation = gParameterDB->FileLoaded();
    });
    modStartup::Main({});
    EXPECT_EQ(created, modPublicClasses::GlobalNames());
    EXPECT_TRUE(released.isEmpty());
    EXPECT_TRUE(limitsReadAtCreation);
    for (const void* g : {(const void*)gSensorSetup, (const void*)gWorkspaceSetup,
                          (const void*)gFileSetup, (const void*)gScratchSetup, (const void*)gModbus,
                          (const void*)gPreferences, (const void*)gUnits, (const void*)gParameterDB,
                          (const void*)gComPort, (const void*)gFieldUpdate, (const void*)gTimeouts})
        EXPECT_NE(g, nullptr);

    closeProgram();
    EXPECT_EQ(released, modPublicClasses::GlobalNames());
    for (const void* g : {(const void*)gSensorSetup, (const void*)gWorkspaceSetup,
                          (const void*)gFileSetup, (const void*)gScratchSetup, (const void*)gModbus,
                          (const void*)gPreferences, (const void*)gUnits, (const void*)gParameterDB,
                          (const void*)gComPort, (const void*)gFieldUpdate, (const void*)gTimeouts})
        EXPECT_EQ(g, nullptr);
}

TEST_F(Startup, UserFoldersAreCreatedAndOnlyChangedPreferencesSaved) {
    modStartup::Main({});
    const QString maker = folders.documents() + "/Dravo";
    EXPECT_TRUE(QFileInfo(maker + "/Configurations").isDir());
    EXPECT_TRUE(QFileInfo(maker + "/Logs").isDir());
    EXPECT_TRUE(QFileInfo(Paths::updatesFolder()).isDir());
    closeProgram();
    // Nothing changed: no preferences file.
    EXPECT_FALSE(QFileInfo::exists(clsTollvaneINI::DefaultFileName()));

    modStartup::Main({});
    form()->imgDisableTTT_Click();
    closeProgram();
    clsTollvaneINI saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_FALSE(saved.BoolParameter(Pref::SystemShowTTT));
    EXPECT_EQ(saved.StrParameter(Pref::PathsConfigFolder), maker + "/Configurations");
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(Startup, PreferencesThatCannotBeLoadedOrSavedAreReported) {
    // A folder where the file should be: it can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(clsTollvaneINI::DefaultFileName()));
    modStartup::Main({});
    ASSERT_EQ(boxes.texts(), QStringList{"Error loading ini parmeters"});
    // The program goes on with the defaults.
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBluetoothTimeout), 1000);
    gPreferences->IntParameter(Pref::CommunicationsNetAddress, 9);
    closeProgram();
    EXPECT_EQ(boxes.texts(),
              QStringList({"Error loading ini parmeters", "Error saving ini parameters"}));
    EXPECT_EQ(boxes.requests.back().kind, MessageService::BoxKind::Plain);
}

TEST_F(Startup, SecondInstanceSkipsSplashAndKeepsTemporaryFiles) {
    const QString leftOver = Paths::join(Paths::tempFolder(), "Dravo_200101_000000.tmp");
    {
        // Another instance holds the lock.
        QLockFile other(modStartup::InstanceLockPath());
        ASSERT_TRUE(other.tryLock(0));
        ASSERT_TRUE(TestSupport::writeFile(leftOver, "recording"));
        SplashWatch splash;
        const modStartup::Outcome outcome = modStartup::Main({});
        EXPECT_TRUE(outcome.runMessageLoop);
        EXPECT_TRUE(form()->isVisible());
        EXPECT_EQ(splash.shown, 0);
        EXPECT_TRUE(QFileInfo::exists(leftOver));
        closeProgram();
    }
    // The only instance: splash shown, left-over recordings cleared.
    SplashWatch splash;
    modStartup::Main({});
    EXPECT_EQ(splash.shown, 1);
    EXPECT_FALSE(QFileInfo::exists(leftOver));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "frmSplash" && w->isVisible());
    // While it runs, a further start is a second instance.
    QLockFile probe(modStartup::InstanceLockPath());
    EXPECT_FALSE(probe.tryLock(0));
    closeProgram();
    EXPECT_TRUE(probe.tryLock(0));
}

TEST_F(Startup, ProgramLocationIsRecordedWithTheFixedProgramName) {
    GlobalObjects globals;
    clsRegSettings registry;
    registry.Company("Dravo Corporation");
    registry.AppName("Brennomat");
    EXPECT_EQ(registry.GetSetting("Paths", "AppLocation"),
              Paths::join(Paths::executableFolder(), "brennomat"));
}

TEST_F(Startup, SplashHasItsCloseButtonOnlyAsAboutBox) {
    frmSplash splash;
    EXPECT_EQ(splash.size(), QSize(500, 437));
    EXPECT_FALSE(splash.cmdClose->isVisibleTo(&splash));
    EXPECT_EQ(splash.lblVersion->text(), QString("Version %1.%2.%3")
                                             .arg(BRENNOMAT_VERSION_MAJOR)
                                             .arg(BRENNOMAT_VERSION_MINOR)
                                             .arg(BRENNOMAT_VERSION_PATCH));

    // About: modal, with Close, which closes it.
    modStartup::Main({});
    bool sawClose = false, sawModal = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* about = qobject_cast<frmSplash*>(w);
            if (about && about->isVisible()) {
                poll.stop();
                sawModal = about->isModal();
                sawClose = about->cmdClose->isVisible();
                about->cmdClose->click();
            }
        }
    });
    poll.start(5);
    form()->mnuAbout_Click();
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(sawClose);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(w == &splash || !qobject_cast<frmSplash*>(w)) << "the About box is released";
}

// The picture's texts (the splash window's and the About box's) stand clear of its drawing: the
// texts are its only (nearly) pure white, the drawing's white is translucent, and around each
// text's ink, a little apart from its smoothed edges, every pixel is the sky's colour of its row.
TEST(SplashPicture, TextsStandClearOfTheDrawing) {
    constexpr int kFringe = 2;    // smoothed glyph edges around the pure white
    constexpr int kClearance = 5; // sky all round, up to this far from the ink
    constexpr int kTolerance = 12;
    const QImage picture = frmSplash::Picture().toImage();
    auto isText = [](QRgb c) { return qMin(qRed(c), qMin(qGreen(c), qBlue(c))) >= 235; };

    // Rows holding text's white, at most a fringe apart, are one line of text (a descender may
    // hang below a row of smoothed edges); its ink is what the rows hold.
    std::vector<QRect> lines;
    int lastTextRow = -picture.height();
    for (int y = 0; y < picture.height(); ++y) {
        QRect row;
        for (int x = 0; x < picture.width(); ++x)
            if (isText(picture.pixel(x, y)))
                row |= QRect(x, y, 1, 1);
        if (!row.isValid())
            continue;
        if (y - lastTextRow <= kFringe)
            lines.back() |= row;
        else
            lines.push_back(row);
        lastTextRow = y;
    }
    ASSERT_EQ(lines.size(), 2u) << "the title and the line below it";

    for (const QRect& ink : lines) {
        SCOPED_TRACE(testing::Message() << "text at " << ink.x() << "," << ink.y() << " "
                                        << ink.width() << "x" << ink.height());
        const QRect inner = ink.adjusted(-kFringe, -kFringe, kFringe, kFringe);
        const QRect outer = ink.adjusted(-kClearance, -kClearance, kClearance, kClearance);
        ASSERT_TRUE(picture.rect().contains(outer));
        QStringList drawn;
        for (int y = outer.top(); y <= outer.bottom(); ++y) {
            // Nothing stands at the picture's left edge above the water: the sky alone.
            const QRgb sky = picture.pixel(0, y);
            for (int x = outer.left(); x <= outer.right(); ++x) {
                if (inner.contains(x, y))
                    continue;
                const QRgb c = picture.pixel(x, y);
                if (std::abs(qRed(c) - qRed(sky)) > kTolerance ||
                    std::abs(qGreen(c) - qGreen(sky)) > kTolerance ||
                    std::abs(qBlue(c) - qBlue(sky)) > kTolerance)
                    drawn << QStringLiteral("(%1,%2)").arg(x).arg(y);
            }
        }
        EXPECT_TRUE(drawn.isEmpty()) << drawn.size() << " pixels of drawing beside the text: "
                                     << drawn.mid(0, 12).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(SplashWait, ShortenedOnlyByAValidEnvironmentValue) {
    const QByteArray old = qgetenv("BRENNOMAT_SPLASH_MS");
    const struct {
        const char* value;
        int ms;
    } cases[] = {{"0", 0},     {"250", 250},  {"3000", 3000}, {"3001", 3000},
                 {"-5", 3000}, {"abc", 3000}, {"", 3000}};
    for (const auto& c : cases) {
        qputenv("BRENNOMAT_SPLASH_MS", c.value);
        EXPECT_EQ(modStartup::SplashWaitMs(), c.ms) << c.value;
    }
    qputenv("BRENNOMAT_SPLASH_MS", old);
}
