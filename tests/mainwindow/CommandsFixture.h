#pragma once
// The main window's commands under test: the window loaded as the program loads it, the scripted
// file dialog, a recording shell opener, stand-in windows registered under a window's name, and
// the simulated sensor connected through the window's own quick connect.
#include "MainWindowFixture.h"
#include "diagram/XferProgress.h"
#include "mainwindow/clsLoadAndGo.h"
#include "platform/Numbers.h"
#include "services/Module1.h"
#include "services/Module2.h"
#include "ui/FileDialogService.h"
#include "ui/PictureButton.h"
#include "ui/WindowTable.h"
#include "ui/clsToolBarItem.h"

#include <QDialog>
#include <QShowEvent>
#include <memory>

// A dialog that stands in for a window of the table: when shown it runs its action and closes.
class StandInDialog : public QDialog {
public:
    StandInDialog(QWidget* parent, std::function<void(QDialog*)> action)
        : QDialog(parent), action_(std::move(action)) {}

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            if (action_)
                action_(this);
            if (isVisible())
                accept();
        });
    }

private:
    std::function<void(QDialog*)> action_;
};

// Registers a stand-in under a window's name for its own life, then puts the real one back.
class StandIn {
public:
    explicit StandIn(const QString& name, std::function<void(QDialog*)> action = {})
        : name_(name), previous_(WindowTable::take(name)), action_(std::move(action)) {
        WindowTable::add(name_, [this](QWidget* parent) {
            ++opened;
            auto* d = new StandInDialog(parent, action_);
            d->setObjectName(name_);
            return d;
        });
    }
    ~StandIn() {
        WindowTable::take(name_);
        if (previous_)
            WindowTable::add(name_, previous_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    int opened = 0;

private:
    QString name_;
    WindowTable::Factory previous_;
    std::function<void(QDialog*)> action_;
};

class Commands : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        FileDialogService::setResponder(&files);
        Module2::setShellOpenHandler([this](const QString& url) { opened << url; });
    }
    void TearDown() override {
        MainWindow::TearDown();
        FileDialogService::setResponder(nullptr);
        Module2::setShellOpenHandler(nullptr);
        simulator.reset();
    }

    // Loads the window and records what it calls of other groups.
    void loadRecording() {
        load();
        form->callTrace = [this](const QString& member) { calls << member; };
    }

    // The simulator on a TCP port the connection dialog takes, connected through the press on
    // the disabled Sensor button (the dialog's quick connect); the window shows the Sensor.
    void connectSimulator(sim::SimOptions options = {}) {
        simulator = startSimOnFourDigitPort(options);
        ASSERT_TRUE(simulator);
        gPreferences->BoolParameter(Pref::CommunicationsUseIP, true);
        gPreferences->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
        gPreferences->IntParameter(Pref::CommunicationsIPPort, short(simulator->tcpPort()));
        gPreferences->IntParameter(Pref::CommunicationsNetAddress, 1);
        gTimeouts->SetTimeouts();
        // A dialog that cannot connect would wait for the user: closed after a bound.
        auto bound = ModalDriver::whenShown(
            "frmConnectSensor", [](QWidget*) {}, 30000);
        form->hiddenButtonSensor_Click();
        ASSERT_FALSE(bound->timedOut);
        ASSERT_TRUE(gSensorSetup->SensorConnected()) << boxes.texts().join(" | ").toStdString();
        ASSERT_EQ(gCurrentView, 1);
    }

    // An in-place edit left open with a value that fails its checks: the commands that commit a
    // pending edit first stop there. closeEdit takes a good value.
    void openFailingEdit() {
        form->lamMaxRange_Fire();
        ASSERT_TRUE(form->LG->EditActive());
        form->numParameter->setText("0"); // below Range MIN
    }
    void closeEdit() {
        form->numParameter->setText(
            Numbers::shortestText(gWorkspaceSetup->Parameter(32)).replace('-', ""));
        ASSERT_FALSE(form->LG->CheckLoadAndGo());
        ASSERT_FALSE(form->LG->EditActive());
    }

    // The write requests that reached the simulator, by their first register.
    QList<int> writes() const {
        QList<int> starts;
        for (const auto& r : simulator->requestLog()) {
            if (r.function == 6 || r.function == 16)
                starts << r.startRegister;
        }
        return starts;
    }

    // A file of the test folder's documents.
    QString path(const QString& name) const {
        return QDir(Module1::GetDocumentsFolder()).filePath(name);
    }

    FileDialogService::ScriptedResponder files;
    QStringList opened; // addresses handed to the shell
    QStringList calls;  // members of other groups the window called
    std::unique_ptr<sim::SimulatedSensor> simulator;
};
