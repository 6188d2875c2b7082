#include "shell/BusyCopyWindow.h"

#include "platform/Announcer.h"
#include "text/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvane {

BusyCopyWindow::BusyCopyWindow(const Strings& strings, const std::string& pid, Announcer& announcer, QWidget* parent)
    : QDialog(parent)
{
    auto said = [&](const char* key, std::initializer_list<std::string> args = {}) {
        return QString::fromStdString(strings.t(key, args));
    };
    setWindowTitle(said("ui.busyCopy.title"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(said("ui.busyCopy.text", {pid}), this);
    text_->setWordWrap(true);
    text_->setMinimumWidth(360);
    layout->addWidget(text_);
    // A plain row of buttons: a button box would read as focused beside the button it holds.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    wait_ = new QPushButton(said("ui.busyCopy.wait"), this);
    quit_ = new QPushButton(said("ui.busyCopy.quit"), this);
    row->addWidget(wait_);
    row->addWidget(quit_);
    layout->addLayout(row);
    wait_->setDefault(true);
    wait_->setFocus();
    // Wait stays where it is, under the keyboard: the window's new words are told to the reader,
    // which speaks only the focused object's changes on its own.
    connect(wait_, &QPushButton::clicked, this, [this, &announcer, waiting = said("ui.busyCopy.waiting", {pid})] {
        text_->setText(waiting);
        if (announcer.screenReaderRunning()) announcer.announce(waiting);
    });
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace halvane
