#pragma once
// The IP address entry of the connection dialog (objectName "ipAddress"): a frame "IP
// Configuration" with four octet fields and a TCP port field. It gives the address as dotted
// text, spreads dotted text over the fields and checks whether a text is a valid dotted address.
//
// A click into a field selects its text, as arriving by Tab does, so what is typed next replaces
// it; a typed digit that a field cannot take is refused with a beep (and keyRefused). The octet
// fields take an address the way it is usually typed: "." and a third digit move on to
// the next octet field, Backspace in an empty field (or at its start) goes back to the one
// before, and a dotted address typed, pasted or dropped into any octet field is spread over all
// four, whatever the field held.
// The port field takes at most four digits.
//
// The appearance properties (BackColor, ForeColor, Enabled, Font, BackStyle, BorderStyle) are
// only recorded and given back; they change nothing on screen, and Enabled false does not lock
// the fields (the dialog disables the control around a search and relies on that).
#include <QFont>
#include <QGroupBox>
#include <QString>
#include <QVariantMap>
#include <array>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QLineEdit;
class EntryField;

class IPAddressEntry : public QGroupBox {
    Q_OBJECT
public:
    explicit IPAddressEntry(QWidget* parent = nullptr);

    // Recorded properties.
    long BackColor() const { return m_BackColor; }
    void BackColor(long color);
    long ForeColor() const { return m_ForeColor; }
    void ForeColor(long color);
    bool Enabled() const { return m_Enabled; }
    void Enabled(bool value);
    QFont Font() const { return m_Font; }
    void Font(const QFont& font);
    short BackStyle() const { return m_BackStyle; }
    void BackStyle(short value);
    short BorderStyle() const { return m_BorderStyle; }
    void BorderStyle(short value);
    // True when a recorded property was set since the last WriteProperties.
    bool PropertiesChanged() const { return m_PropertiesChanged; }
    // The property store under the keys "BackColor", "ForeColor", "Enabled", "Font",
    // "BackStyle", "BorderStyle"; a missing key reads as the default.
    void ReadProperties(const QVariantMap& store);
    QVariantMap WriteProperties();

    void Refresh() {}

    // The four octets as dotted text ("" when an octet field does not hold a valid octet).
    QString IPAddressFull();
    // Shows the octets of a valid dotted text; an invalid text empties the octet fields. The
    // port field is left alone.
    void IPAddressFull(const QString& text);

    // One octet field, index 0 to 3 (other indexes give 0 and are ignored).
    uint8_t ipAddress(short index) const;
    void ipAddress(short index, uint8_t value);

    // The port field (0 when empty); a value outside 0 to 9999 leaves the field as it was.
    short TCIPPort() const;
    void TCIPPort(short value);

    // True when the text starts (after leading blanks) with four dot-separated octets of one to
    // three digits each, 0 to 255; what follows the fourth octet is not examined.
    bool IsValidIP(const QString& text);

    // The octets last parsed by IsValidIP or by reading IPAddressFull.
    const std::array<uint8_t, 4>& OctetValues() const { return m_OctetValues; }

    // The fields, for tests and the dialog's tab order.
    QLineEdit* octetField(int index) const;
    QLineEdit* portField() const { return m_fields[4]; }

    // The text steps of the address parser; each consumes what it accepts from the front.
    static void TrimLeadingSpaces(QString& text);
    static bool ParseOctet(QString& text, uint8_t& octet);
    static bool SkipDot(QString& text);
    static bool IsDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }
    // Blanks trimmed at both ends, then everything before the first digit dropped; "0" when
    // nothing is left.
    static QString DigitsOnly(const QString& text);

    // True for a key that types digits (and dots, when asked) without a command modifier.
    static bool isTypedDigits(const QKeyEvent* e, bool dots = false);
    // The field's text once `typed` has gone in at the cursor, over the selection.
    static QString textAfterTyping(const QLineEdit* field, const QString& typed);

    // Widest values of the fields.
    static constexpr int kOctetDigits = 3;
    static constexpr int kOctetMax = 255;
    static constexpr int kPortDigits = 4;
    static constexpr int kPortMax = 9999;

signals:
    // A typed key was refused (beeped): a digit too many, a value too large, an unusable paste.
    void keyRefused();

private:
    friend class EntryField;
    void refuseKey();
    void markChanged() { m_PropertiesChanged = true; }

    // Typing in the octet fields. A key the entry takes itself gives true.
    bool octetKey(int index, QKeyEvent* e);
    void typeChar(int index, QChar c);
    void typeDot(int index);
    // A text that arrived in one piece (paste, drop, input method) in an octet field, to go in
    // at its cursor or over its selection. False when it was refused.
    bool octetArrived(int index, const QString& arrived);
    void moveTo(int index, bool selectAll);
    void fieldChosen();

    std::array<QLineEdit*, 5> m_fields{};
    // The octet field where the address now being typed began (-1: none), and the field just
    // entered because the one before was full (its first "." only confirms the move; -1: none).
    int m_typedFrom = -1;
    int m_enteredFull = -1;
    bool m_moving = false;
    std::array<uint8_t, 4> m_OctetValues{};
    long m_BackColor;
    long m_ForeColor;
    bool m_Enabled = false;
    QFont m_Font;
    short m_BackStyle = 0;
    short m_BorderStyle = 0;
    bool m_PropertiesChanged = false;
};
