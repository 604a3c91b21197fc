#pragma once

#include "app/menu_table.h"

#include <QObject>

#include <functional>
#include <map>
#include <set>
#include <vector>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

// Every command of the program as a QAction, made from the menu table: its text, status-bar
// prompt, tooltip, keys and check mark. A command does nothing and stays grey until a part of
// the program handles it; adding one is a row in the table and one Handle call:
//
//     commands.Handle(ID_ADD_SCENE, [&] { doc.AddNewScene(); });
//
// Check marks and state-dependent greying are asked for again each time a menu opens and
// whenever Update is called.
class CommandSet : public QObject {
    Q_OBJECT
public:
    // Makes the actions of `rows` and of the commands outside the menu; `owner` receives them
    // all, so their keys work anywhere in its window.
    CommandSet(const std::vector<MenuRow>& rows, QWidget* owner);

    QAction* Action(int id) const;
    // Runs `handler` when the command is chosen, and lights the command up.
    void Handle(int id, std::function<void()> handler);
    // The check mark follows `isChecked`.
    void CheckWith(int id, std::function<bool()> isChecked);
    // The command is enabled only while `isEnabled` says so (it must also be handled).
    void EnableWhen(int id, std::function<bool()> isEnabled);
    // Asks every check mark and enabling rule again.
    void Update();

    void FillMenuBar(QMenuBar& bar) const;
    void FillToolBar(QToolBar& bar) const;

signals:
    // Before the rules are asked: the time to refresh what they read.
    void Updating();

private:
    QAction* Make(int id, const char* text, const char* prompt, bool checkable);

    std::vector<MenuRow> rows_;
    QWidget* owner_;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<bool()>> checks_;
    std::map<int, std::function<bool()>> enablers_;
    std::set<int> handled_;
};
