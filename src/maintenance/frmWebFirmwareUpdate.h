#pragma once
// "Web  Update": brings the folder of firmware files up to date with the update site's firmware
// list, then looks for a newer version of the program and, on request, downloads its three
// installer parts and keeps them in the updates folder (nothing downloaded is ever run).
//
// Opened modally; no close box. The firmware step runs by itself on the first activation and the
// program step right after it; the Retry buttons run a step again. While a step runs the window
// takes no input during downloads, and Close (or Esc) closes it once the step has returned.
// Downloads go into a private staging folder made when the window opens and removed when it
// closes; firmware files go to the updates folder only once they read as a firmware image.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;

class frmWebFirmwareUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmWebFirmwareUpdate(QWidget* parent = nullptr);
    ~frmWebFirmwareUpdate() override;

    // Downloads one file of the site to a local path (an existing file there is removed first);
    // 0 on success (WebDownloader::Result). `accept` may refuse the complete body.
    long DownloadFile(const QUrl& url, const QString& localPath, int64_t maxBytes,
                      const std::function<bool(const QString&)>& accept = {},
                      int64_t* bytes = nullptr);
    // Fetches the site's test file into the staging folder and deletes it again.
    bool TestInternetConnection();

    // Status lines: a show replaces the box's text, an append adds to it; both let pending
    // events run and then pause (the program box skips its pause once after it was asked to).
    void ClearFirmwareStatus();
    void ShowFirmwareStatus(const QString& text);
    void AppendFirmwareStatus(const QString& text);
    void ClearUpdateStatus();
    void ShowUpdateStatus(const QString& text);
    // Busy: Close hidden and the hourglass pointer; not busy: Close shown, normal pointer.
    void BeginWebBusy();
    void EndWebBusy();

    void cmdRetryFirmware_Click(); // the firmware step again
    void cmdCheck4Update_Click();  // the program step again
    void cmdContinue_Click();      // Download
    void cmdStartUpdate_Click();   // Install: keep the checked parts in the updates folder
    void cmdClose_Click();

    // The private staging folder ("" when it could not be made) and where kept updates go.
    QString TempFolder() const { return m_tempFolder; }
    QString UpdatesFolder() const { return m_updatesFolder; }
    // A step is running now.
    bool Running() const { return m_running; }
    // The steps since the window opened (the first activation's included).
    int StepsRun() const { return m_stepsRun; }

    static constexpr int kPauseMs = 2500;
    static constexpr int kMaxFilesPerPass = 15;
    // The installer parts as the site names them and as they are kept.
    struct InstallerPart {
        QString remoteFile;
        QString localName;
    };
    static const std::array<InstallerPart, 3>& InstallerParts();
    // The folder a version's installer parts are kept in.
    QString KeptFolder(const QString& versionText) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void firstActivation();
    void FirmwareStep();
    void ProgramStep();
    void Download();
    void Install();
    bool KeepParts(const QString& folder);
    void RemoveStagedParts();
    void pause();
    void runStep(void (frmWebFirmwareUpdate::*step)());
    void Unload();

    QLabel* lblFirmwareUpdateStatus = nullptr;
    QPlainTextEdit* txtFirmwareUpdateStatus = nullptr;
    QLabel* lblUpdateStatus = nullptr;
    QPlainTextEdit* txtUpdateStatus = nullptr;
    QPushButton* cmdRetryFirmware = nullptr;
    QPushButton* cmdCheck4Update = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdStartUpdate = nullptr;
    QPushButton* cmdClose = nullptr;

    std::unique_ptr<QTemporaryDir> m_staging;
    QString m_tempFolder;
    QString m_updatesFolder;
    bool m_activated = false;
    QString m_runningVersion;
    QString m_newVersion;
    bool m_skipPauseOnce = false;
    std::array<int64_t, 3> m_partSizes{};
    bool m_downloaded = false;

    bool m_running = false;
    bool m_closeRequested = false;
    bool m_unloaded = false;
    int m_stepsRun = 0;
};
