// The IP address entry: address parsing, the fields' texts, typed keys, recorded properties.
#include "connection/IPAddressEntry.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ValidCase {
    const char* text;
    bool valid;
    std::array<uint8_t, 4> octets; // OctetValues afterwards
};

TEST(IPAddressEntry, IsValidIPTable) {
    const ValidCase cases[] = {
        {"192.168.0.10", true, {192, 168, 0, 10}},
        {" \t192.168.0.10", true, {192, 168, 0, 10}},
        {"10.0.0.5.7", true, {10, 0, 0, 5}},  // a fifth group is not examined
        {"10.0.0.5abc", true, {10, 0, 0, 5}}, // nor letters after the fourth octet
        {"192.168.001.020", true, {192, 168, 1, 20}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"192.168.0", false, {192, 168, 0, 0}}, // three octets
        {"192..0.10", false, {192, 0, 0, 0}},   // empty octet
        {"192.168.0.256", false, {192, 168, 0, 0}},
        {"0001.2.3.4", false, {0, 0, 0, 0}}, // four digits, even with the value 1
        {"1.2.3.1000", false, {1, 2, 3, 0}},
        {"", false, {0, 0, 0, 0}},
        {"a.b.c.d", false, {0, 0, 0, 0}},
        {"1 .2.3.4", false, {1, 0, 0, 0}},
    };
    IPAddressEntry entry;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(entry.IsValidIP(QString::fromLatin1(c.text)), c.valid);
        EXPECT_EQ(entry.OctetValues(), c.octets);
    }
}

TEST(IPAddressEntry, AddressTextSpreadsOverTheFieldsAndKeepsThePort) {
    IPAddressEntry entry;
    entry.TCIPPort(502);
    entry.IPAddressFull(QStringLiteral(" 010.0.007.200 trailing"));
    EXPECT_EQ(entry.octetField(0)->text(), "10");
    EXPECT_EQ(entry.octetField(2)->text(), "7");
    EXPECT_EQ(entry.IPAddressFull(), "10.0.7.200");
    EXPECT_EQ(entry.ipAddress(3), 200);

    // An invalid text empties the octets, the port stays; reading then gives "".
    entry.IPAddressFull(QStringLiteral("10.0.0"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(entry.octetField(i)->text().isEmpty());
    EXPECT_EQ(entry.portField()->text(), "502");
    EXPECT_EQ(entry.IPAddressFull(), "");
    EXPECT_EQ(entry.ipAddress(0), 0);

    // One empty field is enough for "".
    entry.IPAddressFull(QStringLiteral("1.2.3.4"));
    entry.octetField(1)->clear();
    EXPECT_EQ(entry.IPAddressFull(), "");
}

TEST(IPAddressEntry, PortAndOctetIndexesOutsideTheirRangeChangeNothing) {
    IPAddressEntry entry;
    EXPECT_EQ(entry.TCIPPort(), 0); // empty field
    const struct {
        short set;
        const char* shown;
    } ports[] = {{0, "0"}, {9999, "9999"}, {10000, "9999"}, {-1, "9999"}, {502, "502"}};
    for (const auto& p : ports) {
        entry.TCIPPort(p.set);
        EXPECT_EQ(entry.portField()->text(), p.shown) << p.set;
    }
    EXPECT_EQ(entry.TCIPPort(), 502);

    entry.IPAddressFull(QStringLiteral("1.2.3.4"));
    entry.ipAddress(4, 9);
    entry.ipAddress(-1, 9);
    EXPECT_EQ(entry.ipAddress(4), 0);
    EXPECT_EQ(entry.ipAddress(-1), 0);
    entry.ipAddress(2, 77);
    EXPECT_EQ(entry.IPAddressFull(), "1.2.77.4");
}

TEST(IPAddressEntry, TypedKeysTable) {
    struct KeyCase {
        int field; // 0-3 octets, 4 port
        const char* keys;
        const char* text;
    };
    const KeyCase cases[] = {
        {0, "192", "192"},   {0, "1921", "192"}, // a fourth digit is refused
        {1, "300", "30"},                        // 300 is above 255: the last digit is refused
        {1, "256", "25"},    {1, "255", "255"},  {2, "0", "0"},
        {2, "1a.2", "12"}, // letters and dots are refused
        {3, " -7", "7"},     {4, "502", "502"},  {4, "12345", "1234"},
        {4, "9999", "9999"}, {4, "x80", "80"},
    };
    IPAddressEntry entry;
    entry.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " into field " + std::to_string(c.field));
        QLineEdit* field = c.field < 4 ? entry.octetField(c.field) : entry.portField();
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(field->text(), c.text);
    }
    entry.octetField(0)->setText("10");
    entry.octetField(1)->setText("0");
    entry.octetField(2)->setText("0");
    entry.octetField(3)->clear();
    QTest::keyClicks(entry.octetField(3), "5");
    EXPECT_EQ(entry.IPAddressFull(), "10.0.0.5");
    EXPECT_EQ(entry.TCIPPort(), 80);
}

TEST(IPAddressEntry, AppearancePropertiesAreRecordedOnly) {
    IPAddressEntry entry;
    entry.show();
    const QColor frameColour = entry.palette().color(QPalette::Window);
    EXPECT_FALSE(entry.Enabled()); // default
    EXPECT_FALSE(entry.PropertiesChanged());

    entry.Enabled(false);
    entry.BackColor(0x0000FF);
    entry.ForeColor(0x00FF00);
    entry.BackStyle(1);
    entry.BorderStyle(1);
    EXPECT_TRUE(entry.PropertiesChanged());
    EXPECT_EQ(entry.BackColor(), 0x0000FF);
    EXPECT_EQ(entry.ForeColor(), 0x00FF00);
    EXPECT_EQ(entry.BackStyle(), 1);
    EXPECT_EQ(entry.BorderStyle(), 1);
    EXPECT_EQ(entry.palette().color(QPalette::Window), frameColour);

    // Enabled false does not lock the fields.
    EXPECT_TRUE(entry.octetField(0)->isEnabled());
    QTest::keyClicks(entry.octetField(0), "42");
    EXPECT_EQ(entry.octetField(0)->text(), "42");

    // The property store gives the values back; missing keys read as the defaults.
    const QVariantMap store = entry.WriteProperties();
    EXPECT_FALSE(entry.PropertiesChanged());
    IPAddressEntry other;
    other.ReadProperties(store);
    EXPECT_EQ(other.BackColor(), 0x0000FF);
    EXPECT_EQ(other.BorderStyle(), 1);
    other.ReadProperties({});
    EXPECT_EQ(other.BackColor(), IPAddressEntry().BackColor());
    EXPECT_EQ(other.BackStyle(), 0);
}

TEST(IPAddressEntry, DigitsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  12 ", "12"}, {"ab34", "34"}, {"", "0"},
                 {"  ", "0"},     {"x", "0"},     {"007", "007"}};
    for (const auto& c : cases)
        EXPECT_EQ(IPAddressEntry::DigitsOnly(QString::fromLatin1(c.in)), c.out) << c.in;
}

} // namespace
