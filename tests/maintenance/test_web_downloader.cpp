// The downloader: only the configured site, only what the site sends whole, within bounds.
#include "WebUpdateFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

using WebDownloader::Result;

// Each test shares the fixture's local site server and temporary folders; target() is the single
// local path every fetch writes to, so the tests judge a fetch by what is found there afterwards.
class Downloader : public WebUpdateFixture {
protected:
    QString target() const { return folders.root() + "/got.txt"; }

    // Builds one Request against the fixture's site with a default bound of 1 << 20 = 1,048,576
    // bytes; an empty accept function means the body is kept without a check, otherwise the check
    // receives the path of the downloaded file.
    WebDownloader::Outcome fetch(const QString& path, int64_t maxBytes = 1 << 20,
                                 std::function<bool(const QString&)> accept = {}) {
        WebDownloader::Request r;
        r.url = QUrl(site.base() + path);
        r.path = target();
        r.maxBytes = maxBytes;
        r.accept = std::move(accept);
        return WebDownloader::Fetch(r);
    }

    // Nothing at the target and no private file left beside it.
    void expectNothingLeft() {
        EXPECT_FALSE(QFileInfo::exists(target()));
        // The .download prefix is the pattern a leftover partial file is recognised by; the
        // offending name is streamed into the failure message.
        for (const QString& name : filesIn(folders.root()))
            EXPECT_FALSE(name.startsWith(".download")) << name.toStdString();
    }
};

TEST_F(Downloader, AFreshCompleteBodyTakesTheLocalName) {
    site.setBody("/a.txt", "first");
    // ASSERT rather than EXPECT, since every later check reads the file this fetch must have
    // written.
    ASSERT_EQ(fetch("/a.txt").result, Result::Ok);
    EXPECT_EQ(TestSupport::readFile(target()), "first");
    // The site records the headers of the last request it received, so these show that the request
    // asked for no cached copy and no transfer encoding.
    EXPECT_EQ(site.lastHeaders().value("cache-control"), "no-cache");
    EXPECT_EQ(site.lastHeaders().value("accept-encoding"), "identity");
    // Asked again: the site is asked again (nothing cached) and the file replaced.
    site.setBody("/a.txt", "second");
    const auto again = fetch("/a.txt");
    EXPECT_EQ(again.result, Result::Ok);
    // "second" is six bytes, so bytes reports the length of the body that was written.
    EXPECT_EQ(again.bytes, 6);
    EXPECT_EQ(TestSupport::readFile(target()), "second");
    EXPECT_EQ(site.requests(), (QStringList{"/a.txt", "/a.txt"}));
    // The kept file must carry no execute bit for owner, group or other.
    EXPECT_FALSE(QFileInfo(target()).permissions() &
                 (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

TEST_F(Downloader, FailuresLeaveNothingAtTheLocalPath) {
    LocalHttpServer other;
    ASSERT_TRUE(other.isListening());
    other.setBody("/b.txt", "elsewhere");
    site.setBody("/b.txt", "here");
    site.redirect("/same", site.base() + "/b.txt");
    site.redirect("/away", other.base() + "/b.txt");
    // A Truncate fault sends fewer bytes than the Content-Length it announces.
    site.setFault("/cut", QByteArray(4000, 'x'), LocalHttpServer::Fault::Truncate);
    site.setStatus("/error", 500, "oops");
    // 5000 bytes, above the bound of 4096 that the loop passes for every case.
    site.setBody("/large", QByteArray(5000, 'x'));

    const struct {
        const char* path;
        Result result;
        QByteArray kept;
    } cases[] = {
        {"/same", Result::Ok, "here"}, // a redirect within the site is followed
        {"/away", Result::Failed, ""}, // one to another origin is not
        {"/cut", Result::Failed, ""},  // fewer bytes than the Content-Length
        {"/missing", Result::Failed, ""}, {"/error", Result::Failed, ""},
        {"/large", Result::Failed, ""}, // above the bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from an earlier copy, so a failing fetch must remove that copy and not
        // merely leave it in place.
        TestSupport::writeFile(target(), "an earlier copy");
        EXPECT_EQ(fetch(c.path, 4096).result, c.result);
        if (c.result == Result::Ok) {
            EXPECT_EQ(TestSupport::readFile(target()), c.kept);
        } else {
            expectNothingLeft();
        }
    }
    // The cross-origin redirect must be refused before any connection to the other server is
    // opened.
    EXPECT_EQ(other.connections(), 0);
    // The body a check refuses is not kept either.
    TestSupport::writeFile(target(), "an earlier copy");
    QString looked;
    // The check reads the file at the path it is given, which shows that the whole body is on disk
    // when it runs; returning false turns the result into Refused.
    EXPECT_EQ(fetch("/b.txt", 4096,
                    [&](const QString& path) {
                        looked = QString::fromLatin1(TestSupport::readFile(path));
                        return false;
                    })
                  .result,
              Result::Refused);
    EXPECT_EQ(looked, "here");
    expectNothingLeft();
}

TEST_F(Downloader, AStalledSiteFailsWithinTheBound) {
    WebDownloader::Bounds shortened;
    // The 300 ms stall bound applies only while the ScopedBounds object is alive, so later tests
    // keep the default.
    shortened.stallMs = 300;
    WebDownloader::ScopedBounds bounds(shortened);
    site.setFault("/slow", QByteArray(1000, 'x'), LocalHttpServer::Fault::Stall);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(fetch("/slow").result, Result::Failed);
    // At least 300 ms shows the stall bound was waited out; under 20000 ms shows that this bound,
    // and not some longer one, ended the fetch.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 20000);
    expectNothingLeft();

    // A bound for the whole download ends one whose data trickles in.
    WebDownloader::Request r;
    r.url = QUrl(site.base() + "/slow");
    r.path = target();
    // The whole-download bound is set per request; the inner ScopedBounds raises stallMs to 60000,
    // so only totalMs can end this fetch within the 20 s limit.
    r.totalMs = 200;
    shortened.stallMs = 60000;
    WebDownloader::ScopedBounds longStall(shortened);
    t.restart();
    EXPECT_EQ(WebDownloader::Fetch(r).result, Result::Failed);
    EXPECT_LT(t.elapsed(), 20000);
}

TEST_F(Downloader, OnlyTheConfiguredSiteIsAskedAndOnlyInASafeForm) {
    WebDownloader::Bounds shortened;
    // A 2000 ms stall bound stops a case that reaches the server but gets no proper answer, such
    // as the TLS greeting, from holding up the loop.
    shortened.stallMs = 2000;
    WebDownloader::ScopedBounds bounds(shortened);
    site.setBody("/Version.txt", "1\n0\n0\n");
    const QString port = QString::number(site.port());
    const struct {
        QString setting;
        bool traffic;
    } cases[] = {
        {"http://127.0.0.1:" + port, true},
        {"http://localhost:" + port, true},
        // https to the same port: the TLS greeting reaches the (plain) server and fails there.
        {"https://127.0.0.1:" + port, true},
        {"", false},
        {"http://127.0.0.1:" + port + "/x", false},
        {"http://127.0.0.1:" + port + "?q=1", false},
        {"ftp://127.0.0.1:" + port, false},
        {"127.0.0.1:" + port, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        // The configured setting and the request URL are built from the same text, so only the
        // form of the setting decides whether a connection is made.
        siteSetting.set(c.setting.toLatin1());
        const int before = site.connections();
        WebDownloader::Request r;
        r.url = QUrl(c.setting + "/Version.txt");
        r.path = target();
        const auto out = WebDownloader::Fetch(r);
        // Traffic is measured as new connections at the site; every setting refused for its form
        // must open none and return NotOfSite.
        EXPECT_EQ(site.connections() > before, c.traffic);
        if (!c.traffic) {
            EXPECT_EQ(out.result, Result::NotOfSite);
        }
    }
    // An address off the configured site is refused as it stands.
    siteSetting.set(site.base().toLatin1());
    LocalHttpServer other;
    other.setBody("/Version.txt", "1\n0\n0\n");
    WebDownloader::Request r;
    r.url = QUrl(other.base() + "/Version.txt");
    r.path = target();
    EXPECT_EQ(WebDownloader::Fetch(r).result, Result::NotOfSite);
    EXPECT_EQ(other.connections(), 0);
}

} // namespace
