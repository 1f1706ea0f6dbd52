// Set-up files as other installations leave them: layouts the program itself never writes, but
// which the profile functions there produce or accept, must read the same and survive a save.
#include "FilesFixture.h"

#include <functional>

namespace {

// The fixture's version lines as a saved file carries them.
QByteArray withThisVersion(QByteArray bytes) {
    // A saved file carries this build's version numbers, so the expected bytes swap the fixture's
    // 1.0.0 lines for the version macros.
    bytes.replace("Major=1\r\nMinor=0\r\nBuild=0\r\n",
                  "Major=" + QByteArray::number(BRENNOMAT_VERSION_MAJOR) +
                      "\r\nMinor=" + QByteArray::number(BRENNOMAT_VERSION_MINOR) +
                      "\r\nBuild=" + QByteArray::number(BRENNOMAT_VERSION_PATCH) + "\r\n");
    return bytes;
}

// Fails when the text to alter is absent, so a changed fixture cannot let a case pass by altering
// nothing.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
    return text;
}

// The fixture with its sections in another order and the keys of Parameters reversed.
QByteArray reordered(const QByteArray& fixture) {
    // The fixture is taken to hold the system part, then [Parameters], then [Description] last.
    // The result puts Description first, then the reversed keys, then the system part.
    const qsizetype parameters = fixture.indexOf("[Parameters]");
    const qsizetype notes = fixture.indexOf("[Description]");
    const QByteArray system = fixture.left(parameters);
    // The slice runs from the Parameters header up to the Description header. Splitting on LF
    // leaves each key with its CR, the header first and an empty string last; both of those are
    // dropped.
    QList<QByteArray> keys = fixture.mid(parameters, notes - parameters).split('\n');
    keys.removeFirst(); // the header
    keys.removeLast();  // after the last line end
    std::reverse(keys.begin(), keys.end());
    // The Description part ends with the fixture's final CR LF, so the new Parameters header
    // starts on a line of its own.
    QByteArray out = fixture.mid(notes) + "[Parameters]\r\n";
    for (const QByteArray& k : keys)
        out += k + "\n";
    return out + system;
}

TEST_F(FilesFixture, SetupFilesLaidOutOtherwiseReadTheSame) {
    useInstalledLimits();
    const QByteArray good = fixture("setup_model3000.cfg");
    clsSensor expected;
    const QString reference = path("reference.cfg");
    ASSERT_TRUE(TestSupport::writeFile(reference, good));
    // The unaltered fixture, read once, is the reference that every variant must match in encoded
    // registers and INI description.
    ASSERT_TRUE(expected.ReadSensorFileasINI(reference));
    const QString notes = expected.ReadSensorFileINIDescription(reference);

    // Each case rewrites the fixture and names the description the reader must return. Only the
    // code-page case changes that description.
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> alter;
        QString description;
    } cases[] = {
        {"blank lines before and between sections",
         [](const QByteArray& t) {
             QByteArray v = "\r\n" + t;
             v = replaced(v, "[Parameters]", "\r\n[Parameters]");
             return replaced(v, "[Description]", "\r\n\r\n[Description]");
         },
         "Tank 4 north, level probe"},
        {"names in other letter case, blanks around names and equals signs",
         [](const QByteArray& t) {
             QByteArray v = replaced(t, "[Parameters]", "[ PARAMETERS ]");
             v = replaced(v, "ProductID=3000", "  productid = 3000");
             v = replaced(v, "MinRange=1477", "MINRANGE\t=\t1477 ");
             return replaced(v, "[Description]", "[description]");
         },
         "Tank 4 north, level probe"},
        {"comment lines and keys this program does not know",
         [](const QByteArray& t) {
             QByteArray v = replaced(t, "FarRangeBoost=1", "; edited on site\r\nFarRangeBoost=1");
             return replaced(v, "RIndicator=5", "RIndicator=5\r\nFutureKey=12");
         },
         "Tank 4 north, level probe"},
        {"sections in another order, keys reversed", reordered, "Tank 4 north, level probe"},
        {"no line end after the last line",
         [](const QByteArray& t) { return t.left(t.size() - 2); }, "Tank 4 north, level probe"},
        {"description in the Windows code page",
         [](const QByteArray& t) {
             // These bytes are single-byte Windows code page text, not UTF-8, and must read as the
             // description given below.
             return replaced(t, "Description=Tank 4 north, level probe",
                             "Description=Caf\xE9 \x80 12\xB0");
         },
         QString::fromUtf8("Caf\u00e9 \u20ac 12\u00b0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("variant.cfg");
        ASSERT_TRUE(TestSupport::writeFile(file, c.alter(good)));
        clsSensor setup;
        ASSERT_TRUE(setup.ReadSensorFileasINI(file));
        EXPECT_EQ(setup.Description(), c.description);
        // The wanted set-up is the reference with only its description replaced, so any other
        // difference in the encoded image fails the case.
        clsSensor want = expected;
        want.Description(c.description);
        EXPECT_EQ(encoded(setup), encoded(want));
        EXPECT_EQ(setup.ReadSensorFileINIDescription(file), notes);
    }
}

TEST_F(FilesFixture, SavingOverAnotherInstallationsFileKeepsItsLayout) {
    useInstalledLimits();
    // The file holds things the program never writes: a leading blank line and comment, a
    // lower-case section after a blank line, a spaced lower-case key, an unknown key and a
    // code-page description.
    QByteArray theirs = "\r\n; site copy\r\n" + fixture("setup_model3000.cfg");
    theirs = replaced(theirs, "[Parameters]", "\r\n[parameters]");
    theirs = replaced(theirs, "MinRange=1477", "minrange = 1477");
    theirs = replaced(theirs, "RIndicator=5", "RIndicator=5\r\nFutureKey=12");
    theirs = replaced(theirs, "Description=Tank 4 north, level probe", "Description=Caf\xE9");
    const QString file = path("theirs.cfg");
    ASSERT_TRUE(TestSupport::writeFile(file, theirs));

    clsSensor setup;
    ASSERT_TRUE(setup.ReadSensorFileasINI(file));
    // The write goes over the existing file, whose layout must survive.
    ASSERT_TRUE(setup.WriteSensorFileAsINI(file));
    // Every line stays where it was; only the rewritten key of another spelling takes ours.
    QByteArray expected = withThisVersion(theirs);
    // Only the key rewritten in the program's spelling and the version lines change. Comments,
    // blank lines, the unknown key and the code-page byte must come back byte for byte.
    expected.replace("minrange = 1477", "MinRange=1477");
    EXPECT_EQ(TestSupport::readFile(file).toStdString(), expected.toStdString());
}

TEST_F(SetupFixture, ALocationReturningAfterAnotherGetsItsLineAgain) {
    clsSensor a, b;
    b.Fields().Out1Config = 3;
    b.Fields().MinRange = 4000;
    b.Fields().Out2Config = 2;
    // Three numbers in the order Wiring, Main Screen, Wiring show that a location line is printed
    // whenever it differs from the previous row's, not once per location.
    a.CompareParrameterCollection = {91, 31, 90};
    const QString report = a.CompareReport("File", a, "Workspace", b);
    const QStringList lines = report.split("\r\n");
    // The eight pieces are the header, three location lines, three rows and the empty string after
    // the final CR LF.
    ASSERT_EQ(lines.size(), 8) << report.toStdString();
    EXPECT_EQ(lines[1], "Wiring");
    EXPECT_TRUE(lines[2].startsWith("   Output 1 Configuration"));
    EXPECT_EQ(lines[3], "Main Screen");
    EXPECT_EQ(lines[5], "Wiring");
    EXPECT_TRUE(lines[6].startsWith("   Output 2 Configuration"));
}

} // namespace
