/*
 * Sends each file, folder and printer pick either to a Qt dialog or, while a PickerScript is
 * alive, to that script's queue of answers. Each PickerScript constructor makes itself the active
 * script and remembers the one before it, and its destructor restores that one, so the innermost
 * script answers. scriptedPick records every request with its answer in the script's shown list
 * and hands back the front of the queue. Each of the four Pick functions calls scriptedPick first
 * and opens a dialog only when no script exists. qtFilter turns pipe-separated filters into Qt's
 * ";;" form just before they reach QFileDialog.
 */
#include "platform/ui/pickers.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {
// The innermost live script; nullptr means real dialogs are shown. Scripts form a stack through
// m_previous, so they must be destroyed in the reverse order of their creation.
PickerScript* g_script = nullptr;

// A null owner falls back to the active window, which may itself be null.
QWidget* ownerOr(QWidget* owner) { return owner ? owner : QApplication::activeWindow(); }
} // namespace

PickerScript::PickerScript() : m_previous(g_script) { g_script = this; }
PickerScript::~PickerScript() { g_script = m_previous; }

QString scriptedPick(PickKind kind, const QString& title, const QString& start, const QString& filter, bool* scripted)
{
    *scripted = g_script != nullptr;
    if (!g_script) return QString();
    QString answer;
    // The queue is first in, first out. When it is empty the answer stays empty, which callers
    // read as a cancel, and the request is still recorded.
    if (!g_script->m_answers.empty()) {
        answer = g_script->m_answers.front();
        g_script->m_answers.erase(g_script->m_answers.begin());
    }
    g_script->m_shown.push_back({kind, title, start, filter, answer});
    return answer;
}

QString qtFilter(const QString& filter)
{
    // Text without a pipe is taken to be in Qt's form already and is returned unchanged; an empty
    // filter is returned too.
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read in description/pattern pairs; a trailing description without a pattern is
    // dropped. For example "Text (*.txt)|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        QString pattern = parts.at(i + 1).trimmed();
        // Several patterns such as "*.csv;*.txt" become "*.csv *.txt", the space-separated list Qt
        // expects inside the parentheses.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already shows its pattern is kept as it is, so the pattern is not
        // written twice.
        out << (desc.contains(pattern) ? desc : QStringLiteral("%1 (%2)").arg(desc, pattern));
    }
    return out.join(QStringLiteral(";;"));
}

QString PickOpenFile(const QString& title, const QString& startDir, const QString& filter, QWidget* owner)
{
    bool scripted = false;
    // The script records the filter as the caller passed it, not the converted one.
    const QString a = scriptedPick(PickKind::OpenFile, title, startDir, filter, &scripted);
    if (scripted) return a;
    return QFileDialog::getOpenFileName(ownerOr(owner), title, startDir, qtFilter(filter));
}

QString PickSaveFile(const QString& title, const QString& startPath, const QString& filter, QWidget* owner)
{
    bool scripted = false;
    const QString a = scriptedPick(PickKind::SaveFile, title, startPath, filter, &scripted);
    if (scripted) return a;
    return QFileDialog::getSaveFileName(ownerOr(owner), title, startPath, qtFilter(filter));
}

QString PickFolder(const QString& title, const QString& startDir, QWidget* owner)
{
    bool scripted = false;
    const QString a = scriptedPick(PickKind::Folder, title, startDir, QString(), &scripted);
    if (scripted) return a;
    return QFileDialog::getExistingDirectory(ownerOr(owner), title, startDir);
}

QString PickPrinter(const QString& current, QWidget* owner)
{
    bool scripted = false;
    // A printer pick has no title and records the current printer as its start.
    const QString a = scriptedPick(PickKind::Printer, QString(), current, QString(), &scripted);
    if (scripted) return a;
    QPrinter printer;
    // With no current name, QPrinter keeps its default printer.
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dialog(&printer, ownerOr(owner));
    // A cancelled print dialog gives an empty name, the same cancel value the file pickers use.
    if (dialog.exec() != QDialog::Accepted) return QString();
    return printer.printerName();
}

} // namespace ui
