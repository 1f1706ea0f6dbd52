// The first activation's check for a newer program version: one plain box when the site offers
// a newer version, silence on every failure, and no traffic while no site is configured.
#include "MainWindowFixture.h"
#include "services/WebDownloader.h"
#include "services/WebSite.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnv.h"

#include <QElapsedTimer>

namespace {

const QString kVersionPath = QStringLiteral("/BrennomatWebUpdate/Version.txt");

class UpdateCheck : public MainWindow {
protected:
    LocalHttpServer site;
    ScopedEnv siteSetting{WebSite::kEnvironmentVariable, site.base().toLatin1()};

    void SetUp() override {
        MainWindow::SetUp();
        ASSERT_TRUE(site.isListening());
        frmMainNew::SetDpiSource([](const QWidget*) { return QPointF(96, 96); });
    }

    // Loads, shows and activates the window; its first activation runs the check.
    void start() {
        boxes.clear();
        load();
        showAndActivate();
    }
};

TEST_F(UpdateCheck, ANewerVersionIsToldOnceInAPlainBox) {
    site.setBody(kVersionPath, " 1\r\n0 \r\n12\r\n");
    start();
    ASSERT_EQ(boxes.requests.size(), 1u);
    const auto& box = boxes.requests[0];
    EXPECT_EQ(box.kind, MessageService::BoxKind::Plain);
    EXPECT_EQ(box.icon, MessageService::PlainIcon::Information);
    EXPECT_EQ(box.buttons, MessageService::PlainButtons::Ok);
    EXPECT_EQ(box.caption, "Brennomat Update Available 1.0.12");
    EXPECT_EQ(box.text, "Select 'Help-Check for Update...' to download");
    EXPECT_EQ(site.requests(), QStringList{kVersionPath});
    // Later activations do not ask again.
    form->Form_Activate();
    EXPECT_EQ(site.requests().size(), 1);
    EXPECT_EQ(boxes.requests.size(), 1u);
}

TEST_F(UpdateCheck, SilentOnEveryFailureAndWhenNotNewer) {
    WebDownloader::Bounds shortened;
    shortened.startupCheckMs = 500; // the stall bound stays long: the check's own bound ends it
    WebDownloader::ScopedBounds bounds(shortened);
    const struct {
        const char* what;
        std::function<void()> serve;
    } cases[] = {
        {"same version", [this] { site.setBody(kVersionPath, "1\n0\n0\n"); }},
        {"older version", [this] { site.setBody(kVersionPath, "0\n99\n9999\n"); }},
        {"not on the site", [this] { site.remove(kVersionPath); }},
        {"garbage", [this] { site.setBody(kVersionPath, "<html>9.9.9</html>"); }},
        {"two lines", [this] { site.setBody(kVersionPath, "9\n9\n"); }},
        {"stalled",
         [this] { site.setFault(kVersionPath, "9\n9\n9\n", LocalHttpServer::Fault::Stall); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        const int asked = site.requests().size();
        QElapsedTimer t;
        t.start();
        start();
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_EQ(site.requests().size(), asked + 1);
        EXPECT_TRUE(boxes.requests.empty());
        closeWindow();
    }
}

TEST_F(UpdateCheck, NoSiteNoTraffic) {
    site.setBody(kVersionPath, "9\n9\n9\n");
    for (const char* setting : {"", "http://updates.example.com", "not a site"}) {
        SCOPED_TRACE(setting);
        siteSetting.set(setting);
        start();
        EXPECT_EQ(site.connections(), 0);
        EXPECT_TRUE(boxes.requests.empty());
        closeWindow();
    }
}

} // namespace
