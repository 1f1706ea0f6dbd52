// Group Control: Save Group (one set-up file per listed sensor plus a group file naming them)
// and Load Group (the set-up files written back into the same sensors).
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"

#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/StagedFileSet.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "sensor/modValidate.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "ui/FileDialogService.h"
#include "ui/Module1Windows.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSystem = QStringLiteral("System");
const QString kSensors = QStringLiteral("Sensors");
const QString kProducts = QStringLiteral("Products");
// ReadGroupKey returns this text when a key is absent, and Load Group treats it as a failed read
// of the group file.
const QString kMissing = QStringLiteral("NFG");
const QString kRule = QStringLiteral("-----------------");
const QString kNoSensors = QStringLiteral("There are no Sensors available, do scan!");
const QString kMemberFilesError = QStringLiteral(
    "An error occured while writing the individual Sensor configuration files. Unable to "
    "continue!");
const QString kGroupReadError =
    QStringLiteral("An error occured while reading the Master Group File. Unable to continue!");

QString modelName(int modelIndex) {
    return gModelNames.value(modelIndex);
}

// A model by the ID a sensor or set-up file holds; an ID the table does not know by its number.
QString modelNameOfID(int16_t modelID) {
    // An ID the model table rejects is quoted by its number, so the message still says what the
    // sensor or file holds.
    if (!modModelModule::IsValidModelID(modelID))
        return QStringLiteral("sensor of unknown model ID %1").arg(modelID);
    return modModelModule::ProductName(modModelModule::ModelID2ProductID(modelID));
}

// A set-up's value as a message quotes it: a choice by its text, and by its number where the
// list has no such choice (its placeholder text would say nothing about the file).
QString quotedValue(const clsSensor& setup, short pNumber, double value) {
    // For a list parameter (type "0"), a value that matches no choice yields the same text as list
    // index -1. Example: a value of 7 where the list has no choice 7 is shown as "7" rather than
    // that placeholder text.
    const QString text = modValidate::ValueText(setup, pNumber, value);
    if (setup.ParameterType(pNumber) == QLatin1String("0") &&
        text == setup.ParameterListText(pNumber, -1))
        return Numbers::shortestText(value);
    return text;
}

// The file dialog of Save Group and Load Group: the group files, in the configuration folder.
FileDialogService::Request groupFileRequest(FileDialogService::Mode mode, const QString& title,
                                            const QString& filter) {
    FileDialogService::Request request;
    request.mode = mode;
    request.title = title;
    request.filter = filter;
    request.defaultSuffix = QStringLiteral("mfg");
    // Without preferences the start folder is empty and the dialog chooses its own.
    request.startFolder =
        gPreferences ? gPreferences->StrParameter(Pref::PathsConfigFolder) : QString();
    return request;
}

} // namespace

QString frmNetList::GroupFileFilter() {
    // Save proposes "mfg" for a name typed without an extension, so both are listed.
    return Module1::AddDialogFilter(QString(), QStringLiteral("Master Group Files"),
                                    QStringLiteral("*.grp;*.mfg"));
}

// --- file names and keys ---

QString frmNetList::SensorConfigFileName(short address, const QString& groupFile) {
    // Only a real three-letter extension is dropped; any other name keeps all its characters.
    static const QRegularExpression extension(QStringLiteral("\\.[^./\\\\]{3}$"));
    QString base = groupFile;
    // The pattern is tested on the file name alone, so a dot in a folder name never counts.
    // Example: "C:/cfg/line.mfg" becomes "C:/cfg/line", then "C:/cfg/line-ID5.cfg" for address 5.
    // "C:/cfg/line.mf" has no three-letter extension, so it gives "C:/cfg/line.mf-ID5.cfg".
    if (extension.match(QFileInfo(groupFile).fileName()).hasMatch())
        base.chop(4);
    return base + QStringLiteral("-ID") + QString::number(address) + QStringLiteral(".cfg");
}

QString frmNetList::MissingConfigFileName(short address, const QString& groupFile) {
    const QString path = SensorConfigFileName(address, groupFile);
    // An empty result means the file exists, so a caller only needs to test isEmpty.
    return QFileInfo::exists(path) ? QString() : path;
}

QString frmNetList::ReadGroupKey(const QString& section, const QString& key, const QString& file) {
    // Trimming leaves the default text unchanged, so callers can compare the result with kMissing
    // directly.
    return IniFile::readProfileString(section, key, kMissing, file, IniEncoding::Windows1252)
        .trimmed();
}

std::optional<int> frmNetList::PopCommaItem(QString& list) {
    // Removes the first item and its comma from list; the last item leaves list empty. Example:
    // "5, 12" returns 5 and leaves " 12", and the next call returns 12 and leaves "". An empty
    // item, as between two commas, fails the pattern and gives nullopt.
    const qsizetype comma = list.indexOf(QLatin1Char(','));
    const QString item = comma < 0 ? list : list.left(comma);
    list = comma < 0 ? QString() : list.mid(comma + 1);
    // The limit of nine digits keeps toInt within the range of int, so a matched item always
    // converts.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d{1,9}\\s*$"));
    if (!wholeNumber.match(item).hasMatch())
        return std::nullopt;
    return item.trimmed().toInt();
}

// --- Save Group ---

void frmNetList::cmdSaveGroup_Click() {
    GroupControlState& s = State();
    // This is checked before the dialog opens, so an empty list never asks for a file name.
    if (s.FoundCount == 0) {
        Module1::ShowWarning(BoxError, QStringLiteral("Save Sensor Group"), kNoSensors);
        return;
    }
    const QString groupFile = FileDialogService::getPath(
        groupFileRequest(FileDialogService::Mode::Save,
                         QStringLiteral("Save Sensor Group - Enter a file name"),
                         GroupFileFilter()),
        this);
    if (groupFile.isEmpty())
        return;
    if (gPreferences)
        gPreferences->StrParameter(Pref::PathsConfigFolder, Module1::FolderOfPath(groupFile));
    // If the operation cannot begin, the method returns before EndGroupOperation, which is only
    // paired with a successful begin. Both branches below reach it.
    if (!BeginGroupOperation())
        return;

    if (s.MasterActive) {
        Module1::ShowWarning(BoxError, QStringLiteral("Parameter Transfer"),
                             QStringLiteral("Parameters may not be written while the Master "
                                            "Sensor is active!"));
    } else {
        cmdStopWriting->hide();
        frmWritingDisplay->show();
        frmWritingDisplay->raise();
        // The connection settings are applied before any sensor is opened.
        ApplyConnection();
        // The group changes as a whole or not at all: every file is written under a temporary
        // name and put in place only once every sensor has been read and every file written.
        StagedFileSet staged;
        // These three lists are kept in the same order, one entry per listed sensor. sensors and
        // products become the group file's two keys; files feeds the closing report.
        QStringList sensors;
        QStringList products;
        QStringList files;
        bool allSaved = true;
        for (int i = 0; i < s.FoundCount; ++i) {
            const short address = s.FoundSensors[i].Address;
            // The address is added before the sensor is saved. On a failure the loop breaks and
            // the lists are dropped, because the group file is only written when allSaved holds.
            sensors << QString::number(address);
            txtWritingID->setText(QString::number(address));
            txtWritingID->repaint();
            short modelIndex = 0;
            if (!SaveSensorConfigFile(address, groupFile, modelIndex, staged)) {
                Module1::ShowWarning(BoxError, QStringLiteral("Writing INI Files"),
                                     kMemberFilesError);
                allSaved = false;
                break;
            }
            // Load Group compares this key, in this order, with the ModelIndex of each listed
            // sensor, so the order must match that of the Sensors key.
            products << QString::number(modelIndex);
            AnimateWritingBar();
            files << SensorConfigFileName(address, groupFile);
        }
        if (allSaved) {
            // The group file is staged last, after every member file. An empty staged name means
            // staging failed, and that counts as a failed write.
            const QString stagedGroupFile = staged.Stage(groupFile);
            // Short-circuiting writes Products only after Sensors has succeeded. Example: sensors
            // at 3 and 7 with model indexes 2 and 5 give Sensors=3,7 and Products=2,5.
            const bool written =
                !stagedGroupFile.isEmpty() &&
                IniFile::writeProfileString(kSystem, kSensors, sensors.join(QLatin1Char(',')),
                                            stagedGroupFile, IniEncoding::Windows1252) &&
                IniFile::writeProfileString(kSystem, kProducts, products.join(QLatin1Char(',')),
                                            stagedGroupFile, IniEncoding::Windows1252);
            if (!written) {
                Module1::ShowWarning(BoxError, QStringLiteral("Writing Group File"),
                                     QStringLiteral("An error occured while writing the Master "
                                                    "Group File. Unable to continue!"));
            } else if (!staged.Commit()) {
                QString text = QStringLiteral("The saved files could not be put in place: ") +
                               staged.ErrorString() + kCrLf;
                if (staged.NotRestored().isEmpty())
                    text += QStringLiteral("The files of the group are as they were before.");
                else
                    text += QStringLiteral("These files could not be restored:") + kCrLf +
                            staged.NotRestored().join(kCrLf);
                Module1::ShowWarning(BoxError, QStringLiteral("Writing Group File"), text);
            } else {
                QStringList report{QStringLiteral("The following files were saved:"), QString(),
                                   QStringLiteral("Group: ") + groupFile};
                for (const QString& file : files)
                    report << QStringLiteral(" File: ") + file;
                Module1::ShowBigWarning(BoxInfo, QStringLiteral("Writing Group File"),
                                        report.join(kCrLf));
            }
        }
        // The stop button and display are restored on every outcome of the save, success or
        // failure.
        cmdStopWriting->show();
        frmWritingDisplay->hide();
    }
    EndGroupOperation();
}

bool frmNetList::SaveSensorConfigFile(short address, const QString& groupFile, short& modelIndex,
                                      StagedFileSet& staged) {
    const QString caption = QStringLiteral("Writing CFG File");
    // On this failure the bus is not closed here. Every later exit closes it before returning.
    if (!OpenSensor(address)) {
        Module1::ShowWarning(BoxError, caption,
                             QStringLiteral("Error connecting to ID #%1!").arg(address));
        return false;
    }
    if (!gSensorSetup->ReadSensor()) {
        Module1::ShowWarning(
            BoxError, caption,
            FailureText(address,
                        QStringLiteral("Error reading Sensor values at ID=%1").arg(address) +
                            kCrLf + gSensorSetup->ErrorString()));
        gModbus->CloseBus();
        return false;
    }
    // modelIndex is set only after a successful read. On an earlier failure the caller's value is
    // left as it was.
    modelIndex = short(gSensorSetup->Parameter(99));
    const QString file = SensorConfigFileName(address, groupFile);
    // The file is written under its staged name and only takes the name from SensorConfigFileName
    // when the caller's Commit succeeds.
    const QString stagedFile = staged.Stage(file);
    if (stagedFile.isEmpty() || !gSensorSetup->WriteSensorFileAsINI(stagedFile)) {
        // A file operation leaves no text of its own: say which file.
        Module1::ShowWarning(BoxError, caption, QStringLiteral("Error writing file: ") + file);
        gModbus->CloseBus();
        return false;
    }
    gModbus->CloseBus();
    return true;
}

// --- Load Group ---

void frmNetList::cmdLoadGroup_Click() {
    GroupControlState& s = State();
    if (s.FoundCount == 0) {
        Module1::ShowWarning(BoxError, QStringLiteral("Load Sensor Group"), kNoSensors);
        return;
    }
    const QString groupFile = FileDialogService::getPath(
        groupFileRequest(FileDialogService::Mode::Open,
                         QStringLiteral("Load Sensor Group - Enter a file name"),
                         GroupFileFilter()),
        this);
    if (groupFile.isEmpty())
        return;

    // 3. The two keys.
    const QString fileSensors = ReadGroupKey(kSystem, kSensors, groupFile);
    const QString fileProducts = ReadGroupKey(kSystem, kProducts, groupFile);
    // Either key missing, or a group file that cannot be read at all, gives kMissing and stops
    // before any sensor is touched.
    if (fileSensors == kMissing || fileProducts == kMissing) {
        Module1::ShowWarning(BoxError, QStringLiteral("Reading Group File"), kGroupReadError);
        return;
    }

    // 4., 5. The file must name exactly the listed sensors and models; otherwise nothing is
    // written, since each file would go to whatever sensor now has its address.
    QStringList addresses;
    QStringList models;
    for (int i = 0; i < s.FoundCount; ++i) {
        addresses << QString::number(s.FoundSensors[i].Address);
        models << QString::number(s.FoundSensors[i].ModelIndex);
    }
    // The comparison is on exact text. Example: a file holding "3, 7" does not equal the listed
    // "3,7", so it takes the mismatch path even though the addresses agree. The report then shows
    // both lists side by side.
    if (fileSensors != addresses.join(QLatin1Char(',')) ||
        fileProducts != models.join(QLatin1Char(','))) {
        QString report;
        // A false return means the keys could not be parsed as pairs of numbers, so the file is
        // reported as unreadable instead of as a mismatch.
        if (!BuildMismatchReport(fileSensors, fileProducts, report)) {
            Module1::ShowWarning(BoxError, QStringLiteral("Reading Group File"), kGroupReadError);
            return;
        }
        Module1::ShowBigWarning(BoxError, QStringLiteral("Load Sensor Group"), report);
        return;
    }

    // 6., 7.
    if (s.MasterActive) {
        Module1::ShowWarning(BoxError, QStringLiteral("Parameter Transfer"),
                             QStringLiteral("Parameters may not be written while the Master "
                                            "Sensor is active!"));
        return;
    }
    // Every member file is checked before any sensor is written, so a missing file stops the load
    // with no sensor changed.
    for (int i = 0; i < s.FoundCount; ++i) {
        const QString missing = MissingConfigFileName(s.FoundSensors[i].Address, groupFile);
        if (!missing.isEmpty()) {
            Module1::ShowWarning(BoxError, QStringLiteral("Reading INI Files"),
                                 QStringLiteral("The file ") + kCrLf + missing + kCrLf +
                                     QStringLiteral("defined by the master group file could not "
                                                    "be found! Unable to continue!"));
            return;
        }
    }

    // 8., 9.
    if (!BeginGroupOperation())
        return;
    cmdStopWriting->hide();
    frmWritingDisplay->show();
    frmWritingDisplay->raise();
    ApplyConnection();
    for (int i = 0; i < s.FoundCount; ++i) {
        const short address = s.FoundSensors[i].Address;
        txtWritingID->setText(QString::number(address));
        txtWritingID->repaint();
        // The loop stops at the first sensor that fails. Sensors already written earlier in the
        // list keep their new set-up.
        if (!LoadSensorConfigFile(address, groupFile)) {
            Module1::ShowWarning(BoxError, QStringLiteral("Reading INI Files"), kMemberFilesError);
            break;
        }
        AnimateWritingBar();
    }
    cmdStopWriting->show();
    frmWritingDisplay->hide();
    EndGroupOperation();
}

// Each address from fileSensors is paired in turn with the next model from fileProducts. It fails
// when an address is not a number, when the products run out first, or when a model is not a
// number in [0, ModelCount). Products left over after the last address are ignored.
bool frmNetList::BuildMismatchReport(const QString& fileSensors, const QString& fileProducts,
                                     QString& report) const {
    QStringList lines{QStringLiteral("The Master Group File does not match the current list of "
                                     "Sensors"),
                      QString(), QStringLiteral("Master Group File"), kRule};
    QString sensorsLeft = fileSensors;
    QString productsLeft = fileProducts;
    while (!sensorsLeft.isEmpty()) {
        const std::optional<int> address = PopCommaItem(sensorsLeft);
        // Example: Sensors "3,7" with Products "2" runs out of products on the second address, so
        // this returns false.
        if (!address || productsLeft.isEmpty())
            return false;
        const std::optional<int> model = PopCommaItem(productsLeft);
        if (!model || *model < 0 || *model >= modModelModule::ModelCount)
            return false;
        lines << modelName(*model) + QStringLiteral(" @ ID=") + QString::number(*address);
    }
    // An empty Sensors key adds no file lines, and the report then shows only the current list.
    lines << QString() << QStringLiteral("Currently Scanned") << kRule;
    const GroupControlState& s = State();
    for (int i = 0; i < s.FoundCount; ++i)
        lines << modelName(s.FoundSensors[i].ModelIndex) + QStringLiteral(" @ ID=") +
                     QString::number(s.FoundSensors[i].Address);
    report = lines.join(kCrLf);
    return true;
}

bool frmNetList::LoadSensorConfigFile(short address, const QString& groupFile) {
    if (!OpenSensor(address)) {
        Module1::ShowWarning(BoxError, QStringLiteral("Writing CFG File"),
                             QStringLiteral("Error connecting to ID #%1!").arg(address));
        // The bus is only closed here if gModbus exists, so a missing transport object does not
        // stop the failure from being reported.
        if (gModbus)
            gModbus->CloseBus();
        return false;
    }
    // OpenSensor has just read the sensor's model ID (register 800) into the image. The list
    // comes from the scan, and a sensor replaced since must not get another model's set-up.
    const int16_t sensorModel = gSensorSetup->RegisterImage[800];
    if (!gSensorSetup->ReadSensorFileasINI(SensorConfigFileName(address, groupFile))) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Reading Configuration File"),
            QStringLiteral("Error reading config file for Sensor at ID=%1").arg(address));
        gModbus->CloseBus();
        return false;
    }
    const int16_t fileModel = gSensorSetup->Fields().ModelID;
    // The raw IDs are compared, and both are named in the message through modelNameOfID.
    if (sensorModel != fileModel) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Writing Configuration File"),
            QStringLiteral("The Sensor at ID=%1 is a %2, but its configuration file holds a %3 "
                           "set-up.")
                    .arg(address)
                    .arg(modelNameOfID(sensorModel), modelNameOfID(fileModel)) +
                kCrLf + QStringLiteral("Nothing was written to this Sensor."));
        gModbus->CloseBus();
        return false;
    }
    // A file edited by hand may hold values the model does not allow, which Connect would
    // correct only after they were in the sensor: the limits the transfer judges by.
    const QList<modValidate::OutOfRangeValue> outside =
        modValidate::OutOfRangeValues(*gSensorSetup);
    if (!outside.isEmpty()) {
        // Example: a single entry gives "holds a value outside the limits", and two or more give
        // "holds values outside the limits".
        QString text =
            QStringLiteral("The configuration file for the Sensor at ID=%1 (%2) "
                           "holds %3 outside the limits of its model:")
                .arg(address)
                .arg(modelNameOfID(fileModel),
                     outside.size() == 1 ? QStringLiteral("a value") : QStringLiteral("values")) +
            kCrLf;
        for (const modValidate::OutOfRangeValue& v : outside)
            text += QStringLiteral("Parameter %1 (%2): %3 is outside the range %4 to %5")
                        .arg(v.pNumber)
                        .arg(gSensorSetup->ParameterDescription(v.pNumber),
                             quotedValue(*gSensorSetup, v.pNumber, v.value),
                             quotedValue(*gSensorSetup, v.pNumber, v.limits.minimum),
                             quotedValue(*gSensorSetup, v.pNumber, v.limits.maximum)) +
                    kCrLf;
        // The large box: a file edited at several places gives a line for each.
        Module1::ShowBigWarning(BoxError, QStringLiteral("Writing Configuration File"),
                                text + QStringLiteral("Nothing was written to this Sensor."));
        gModbus->CloseBus();
        return false;
    }
    // OUTPUTS is written only if FLASH succeeded. A failure at OUTPUTS leaves the FLASH values
    // already in the sensor.
    if (!gSensorSetup->WriteSensorFLASH() || !gSensorSetup->WriteSensorOUTPUTS()) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Writing Configuration File"),
            FailureText(address, QStringLiteral("Error writing to Sensor at ID=%1").arg(address)));
        gModbus->CloseBus();
        return false;
    }
    gModbus->CloseBus();
    return true;
}
