#pragma once

// Windows of the subsystems, opened by class name. Each subsystem registers its
// windows from one function that main calls; a window exists once (a shared
// instance per class) unless it registers as multi-instance.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace WindowRegistry {

using Factory = std::function<QWidget*()>;

void Register(const QString& className, Factory factory, bool singleInstance = true);
bool IsRegistered(const QString& className);
// Every registered class name, sorted.
QStringList RegisteredNames();

// The shared instance, created on first use (a new one each time for multi-instance
// windows); nullptr when the class is not registered.
QWidget* Instance(const QString& className);
// A further instance, never the shared one (a sale window opened beside the first);
// nullptr when the class is not registered.
QWidget* NewInstance(const QString& className);
// The shared instance if it exists now, without creating it.
QWidget* Existing(const QString& className);
// Deletes the shared instances that still exist; the next Instance() makes new ones.
// Called at shutdown, before the application object goes.
void DestroyAll();

// The program's main window ("frmMain"): the window that holds from when it is the main
// window, else the first top-level one; nullptr when there is none.
QWidget* MainWindow(const QWidget* from = nullptr);

// Shows window in the MDI area that holds from (as a sub-window, added the first time),
// else on its own, raised and active.
void ShowBeside(const QWidget* from, QWidget* window);

}  // namespace WindowRegistry
