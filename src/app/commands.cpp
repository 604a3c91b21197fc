/*
 * Turns the menu table's rows and the off-menu commands into QActions keyed by command id, each
 * made disabled, then gives them their keys from the accelerator table. Handle, CheckWith and
 * EnableWhen store callbacks by id, and Update reads them all to set each action's enabled and
 * checked state; it runs after every registration, after each handled trigger and before any menu
 * opens. An action is enabled only once handled and while its enabler, if any, returns true. The
 * menu bar and toolbar hold these same actions, so they share that state.
 */
#include "app/commands.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {

// The prompt's first line goes on the status bar, the second (when there is one) is the tooltip.
QString StatusLine(const char* prompt) {
    // For "Add Scene\nAdd", the status line is "Add Scene" and the tooltip "Add"; a prompt without
    // a newline gives an empty tooltip.
    return QString::fromUtf8(prompt).section('\n', 0, 0);
}
QString TooltipLine(const char* prompt) {
    return QString::fromUtf8(prompt).section('\n', 1, 1);
}

// Toolbar pictures ship in the program's resources, named after their command.
QIcon ToolbarIcon(int id) {
    const QString path = QString(":/toolbar/%1.xpm").arg(id);
    return QIcon(path);
}

} // namespace

CommandSet::CommandSet(const std::vector<MenuRow>& rows, QWidget* owner)
    : QObject(owner), rows_(rows), owner_(owner) {
    for (const MenuRow& row : rows_)
        if (row.id != kSeparator)
            Make(row.id, row.text, row.prompt, row.checkable);
    for (const CommandText& command : OffMenuCommands())
        Make(command.id, command.text, command.prompt, false);
    // Lock Set shows its state on its button.
    Action(ID_LOCK_SET)->setCheckable(true);
    // Rows with the same id collect into one list, so a command can have several keys; ids with no
    // action are skipped.
    std::map<int, QList<QKeySequence>> keys;
    for (const AcceleratorRow& row : Accelerators())
        keys[row.id].append(QKeySequence(QString::fromUtf8(row.key)));
    for (const auto& [id, sequences] : keys)
        if (QAction* action = Action(id))
            action->setShortcuts(sequences);
}

QAction* CommandSet::Make(int id, const char* text, const char* prompt, bool checkable) {
    auto* action = new QAction(QString::fromUtf8(text), owner_);
    action->setData(id);
    action->setStatusTip(StatusLine(prompt));
    const QString tooltip = TooltipLine(prompt);
    // Only set when present, so an action without a second prompt line keeps Qt's default tooltip.
    if (!tooltip.isEmpty())
        action->setToolTip(tooltip);
    action->setCheckable(checkable);
    action->setEnabled(false);
    const QIcon icon = ToolbarIcon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    // The picture is for the toolbar only.
    action->setIconVisibleInMenu(false);
    // Added to the owner so its keys fire anywhere in the window, even for commands placed in no
    // menu.
    owner_->addAction(action);
    actions_[id] = action;
    return action;
}

QAction* CommandSet::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void CommandSet::Handle(int id, std::function<void()> handler) {
    QAction* action = Action(id);
    if (!action)
        return; // not in this edition's menu
    // Being in handled_ is what lets Update enable it; the Update after the handler shows whatever
    // state the handler changed.
    handled_.insert(id);
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        handler();
        Update();
    });
    Update();
}

void CommandSet::CheckWith(int id, std::function<bool()> isChecked) {
    checks_[id] = std::move(isChecked);
    Update();
}

void CommandSet::EnableWhen(int id, std::function<bool()> isEnabled) {
    enablers_[id] = std::move(isEnabled);
    Update();
}

void CommandSet::Update() {
    emit Updating();
    for (const auto& [id, action] : actions_) {
        const auto enabler = enablers_.find(id);
        action->setEnabled(handled_.contains(id) &&
                           (enabler == enablers_.end() || enabler->second()));
        const auto check = checks_.find(id);
        if (check != checks_.end())
            action->setChecked(check->second());
    }
}

void CommandSet::FillMenuBar(QMenuBar& bar) const {
    QMenu* menu = nullptr;
    for (const MenuRow& row : rows_) {
        // A new menu starts whenever the name differs from the previous row's, so one menu's rows
        // must be adjacent; a name that comes back later makes a second menu with that title.
        if (!menu || menu->title() != QString::fromUtf8(row.menu)) {
            menu = bar.addMenu(QString::fromUtf8(row.menu));
            connect(menu, &QMenu::aboutToShow, this, &CommandSet::Update);
        }
        if (row.id == kSeparator)
            menu->addSeparator();
        else
            menu->addAction(Action(row.id));
    }
}

void CommandSet::FillToolBar(QToolBar& bar) const {
    for (const int id : ToolbarButtons()) {
        if (id == kSeparator)
            bar.addSeparator();
        else if (QAction* action = Action(id)) // the picture edition has no set commands
            bar.addAction(action);
    }
}
