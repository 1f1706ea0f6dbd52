// The update site's setting and the two site files the program reads: the firmware list and the
// version file. Both come from the network, so what they may not do matters as much as what
// they do.
#include "services/WebSite.h"
#include "services/WebUpdateFiles.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

using WebUpdateFiles::ProgramVersion;

TEST(WebSite, OnlyASchemeAndHostWithAnOptionalPortIsASiteBase) {
    const struct {
        const char* text;
        const char* base; // "" = refused
    } cases[] = {
        {"https://updates.example.com", "https://updates.example.com"},
        {" HTTPS://Updates.Example.COM:8443/ ", "https://updates.example.com:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.8.9.10", "http://127.8.9.10"},
        {"http://[::1]:81", "http://[::1]:81"},
        {"http://localhost:81", "http://localhost:81"},
        {"", ""},
        {"http://updates.example.com", ""}, // plain http off the loopback host
        {"http://10.0.0.1", ""},
        {"ftp://updates.example.com", ""},
        {"file:///tmp", ""},
        {"updates.example.com", ""},
        {"https://updates.example.com/downloads", ""},
        {"https://updates.example.com//", ""},
        {"https://updates.example.com?x=1", ""},
        {"https://updates.example.com#top", ""},
        {"https://user:secret@updates.example.com", ""},
        {"https://updates.example.com:0", ""},
        {"https://updates example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WebSite::baseOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.base));
    }
}

TEST(WebSite, AddressesStayOnTheConfiguredSite) {
    ScopedEnv site(WebSite::kEnvironmentVariable, "https://updates.example.com:8443");
    EXPECT_EQ(WebSite::address("/BrennomatWebUpdate", "/Version.txt").toString(),
              "https://updates.example.com:8443/BrennomatWebUpdate/Version.txt");
    // A listed name is one path segment, whatever it holds.
    EXPECT_EQ(WebSite::fileAddress("/QuarrotoneCurrentFirmware", "a b%#?.fwu")
                  .toString(QUrl::FullyEncoded),
              "https://updates.example.com:8443/QuarrotoneCurrentFirmware/a%20b%25%23%3F.fwu");
    EXPECT_TRUE(WebSite::isOfSite(QUrl("https://updates.example.com:8443/x")));
    EXPECT_FALSE(WebSite::isOfSite(QUrl("https://updates.example.com/x")));
    EXPECT_FALSE(WebSite::isOfSite(QUrl("http://updates.example.com:8443/x")));
    EXPECT_FALSE(WebSite::isOfSite(QUrl("https://other.example.com:8443/x")));
    EXPECT_FALSE(WebSite::isOfSite(QUrl("https://u@updates.example.com:8443/x")));

    // Not of the form, or unset: no site, no addresses.
    site.set("http://updates.example.com");
    EXPECT_FALSE(WebSite::settingValid());
    EXPECT_EQ(WebSite::base(), "");
    EXPECT_FALSE(WebSite::address("/BrennomatWebUpdate", "/Version.txt").isValid());
    EXPECT_FALSE(WebSite::isOfSite(QUrl("http://updates.example.com/x")));
    site.set(QByteArray());
    EXPECT_TRUE(WebSite::settingValid());
    EXPECT_FALSE(WebSite::fileAddress("/QuarrotoneCurrentFirmware", "a.fwu").isValid());
}

TEST(WebUpdateFiles, FirmwareListGivesEachPlainNameOnceInListOrder) {
    static const char raw[] = "\r\n  b.fwu  \r\n\r\na.fwu\rB.fwu\n\t \nb.fwu\r\n"
                              "../a.fwu\r\na/b.fwu\r\n/abs.fwu\r\n..\r\n.\r\na\\b.fwu\r\n"
                              "ctl\x01.fwu\r\ndel\x7f.fwu\r\nnul\0x.fwu\r\n\xff\xfe.fwu\r\n"
                              "c\xc3\xa9.fwu\r\n.hidden.fwu\r\nlast.fwu";
    EXPECT_EQ(WebUpdateFiles::FirmwareListNames(QByteArray(raw, sizeof(raw) - 1)),
              (QStringList{"b.fwu", "a.fwu", "B.fwu", QString::fromUtf8("c\xc3\xa9.fwu"),
                           ".hidden.fwu", "last.fwu"}));
    EXPECT_TRUE(WebUpdateFiles::FirmwareListNames("").isEmpty());
}

TEST(WebUpdateFiles, PlainFileNameLength) {
    EXPECT_TRUE(WebUpdateFiles::IsPlainFileName(QString(255, 'a')));
    EXPECT_FALSE(WebUpdateFiles::IsPlainFileName(QString(256, 'a')));
    // Bytes count, not characters: 128 two-byte characters are 256 bytes.
    EXPECT_FALSE(WebUpdateFiles::IsPlainFileName(QString(128, QChar(0xE9))));
    EXPECT_FALSE(WebUpdateFiles::IsPlainFileName(QStringLiteral("a\u0085b"))); // C1 control
}

TEST(WebUpdateFiles, VersionNumbersCompareAsTheSiteRuleSays) {
    const ProgramVersion running{2, 1, 5, "2.1.5"};
    const struct {
        const char* file;
        bool readable;
        bool newer;
        const char* text;
    } cases[] = {
        {"2\r\n1\r\n5\r\n", true, false, "2.1.5"},
        {"2\n1\n6", true, true, "2.1.6"},
        {"2\n0\n99999\n", true, true, "2.0.99999"}, // 2000000 + 99999 > 2000000 + 10000 + 5
        {"3\n0\n0\n", true, true, "3.0.0"},
        {"  2 \r\n\t1\r\n 6  \r\n", true, true, "2.1.6"},
        {"1\n99\n9999\n", true, false, "1.99.9999"},
        {"2\n1\n4\nextra line\n", true, false, "2.1.4"},
        {"999999999\n999999999\n999999999\n", true, true, "999999999.999999999.999999999"},
        {"2\n1\n", false, false, ""},
        {"2\n1", false, false, ""},
        {"", false, false, ""},
        {"x\n1\n5\n", false, false, ""},
        {"2\n\n5\n", false, false, ""},
        {"2\n1\n5x\n", false, false, ""},
        {"2\n-1\n5\n", false, false, ""},
        {"2\n+1\n5\n", false, false, ""},
        {"2\n1.0\n5\n", false, false, ""},
        {"2\n1\n1000000000\n", false, false, ""},
        {"2 1\n1\n5\n", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto v = WebUpdateFiles::ReadVersion(c.file);
        ASSERT_EQ(v.has_value(), c.readable);
        if (!v)
            continue;
        EXPECT_EQ(v->text, c.text);
        EXPECT_EQ(WebUpdateFiles::IsNewer(*v, running), c.newer);
    }
    const ProgramVersion ours = WebUpdateFiles::RunningVersion();
    EXPECT_EQ(ours.text, QStringLiteral("%1.%2.%3")
                             .arg(BRENNOMAT_VERSION_MAJOR)
                             .arg(BRENNOMAT_VERSION_MINOR)
                             .arg(BRENNOMAT_VERSION_PATCH));
    EXPECT_FALSE(WebUpdateFiles::IsNewer(ours, ours));
}

} // namespace
