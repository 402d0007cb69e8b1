#pragma once
// A second terminal on one meet file: the running test executable started
// again as another process, which opens the meet, does one job and exits.
// Jobs are texts "name:arg:arg..."; "take:TB[:lUID:組]", "release:..." and
// "hold" are built in, tests register others.
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// A job runs with gdbMeet open on the meet file; its result is the exit code.
// Any message box it raises is answered with the default and makes the exit
// code 5 (a box in a helper process would otherwise hang it).
using TerminalJob = std::function<int(const QStringList& args)>;

// Registers a job under its name; returns true so that it can initialise a
// namespace-scope constant.
bool registerTerminalJob(const QString& name, TerminalJob job);

// Starts the job in another process (not waiting for it).
void startTerminal(QProcess& process, const QString& job, const QString& meetPath);

// Waits for a started job's "ready" line ("hold" keeps the meet open until
// the process's input is closed).
bool waitUntilReady(QProcess& process);

// Runs the job in another process and returns its exit code: 0 done, 3 a
// lock refused, 5 a message box shown, 10 the meet did not open, -1 no end
// within a minute.
int otherTerminal(const QString& job, const QString& meetPath);

// Called first by the test main: when this process was started as a
// terminal, runs its job and returns the exit code; otherwise -1.
int runTerminalJobIfAsked();
