// The update dialog: the server, directory and e-mail address of the update
// exchange, which it runs with a progress dialog that can stop it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchange/Exchange.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;

namespace vadrel {

class Dialogs;

// The update dialog: asks for the server, its update directory and the
// user's e-mail address, and runs the exchange when OK is pressed. The
// caller sets BaseName and Version before showing it and reads Updated
// (and Version) after it has closed.
class UpdateDialog : public QDialog {
    Q_OBJECT

public:
    using FtpFactory = std::function<std::unique_ptr<FtpClient>()>;

    UpdateDialog(QWidget* parent, Dialogs& dialogs, FtpFactory makeClient, const ExchangeDefaults& defaults);

    // The exchange; the dialog closes with OK afterwards, whatever happened.
    void onOk();

    std::string BaseName = "en_et";
    int32_t Version = 0;
    bool Updated = false;
    // The open dictionary: the journal and the fetched files live beside it,
    // and only a dictionary named BaseName takes the updates.
    std::string Dictionary;

    QFrame* frame = nullptr;
    QLabel* serverLabel = nullptr;
    QLineEdit* serverEdit = nullptr;
    QLabel* directoryLabel = nullptr;
    QLineEdit* directoryEdit = nullptr;
    QLabel* emailLabel = nullptr;
    QLineEdit* emailEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Shown while the exchange runs; its Cancel stops the exchange where it
    // stands. Only there during onOk.
    QProgressDialog* progressDialog = nullptr;

private:
    void Say(const std::string& text);
    bool Tick(int64_t done, int64_t total);

    QString stage_;  // what the exchange is doing now

    Dialogs& dialogs_;
    FtpFactory makeClient_;
};

}  // namespace vadrel
