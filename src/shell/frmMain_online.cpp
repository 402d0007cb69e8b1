// The online tool bar: event list, event and heat boxes, start of capture.
#include "shell/frmMain.h"
#include "capture/captureforms.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "shell/proglist.h"
#include "core/text/errbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <exception>

void frmMain::Err_getProg_List()
{
    m_cmbProgLst->blockSignals(true);
    m_cmbProgLst->clear();
    ProgListError err;
    const QStringList items = funProgListItems(&err);
    m_cmbProgLst->addItems(items);
    m_cmbProgLst->setCurrentIndex(-1);
    m_cmbProgLst->blockSignals(false);
    if (err.number != 0)
        ShowErrBox(QStringLiteral("Err_getProg_List"), err.number, err.description, err.source);
}

int16_t frmMain::getProgListindex(const QString& sEvno)
{
    const QString want = sEvno.trimmed();
    for (int i = 0; i < m_cmbProgLst->count() && i <= INT16_MAX; ++i)
        if (m_cmbProgLst->itemText(i).left(3).trimmed() == want)
            return static_cast<int16_t>(i);
    return -1;
}

void frmMain::txtEvNo_LostFocus()
{
    int idx = getProgListindex(m_txtEvNo->text());
    // The list is read when the meet opens; an event registered since (a new
    // meet's programme, a swim-off) is found after reading it again.
    if (idx < 0 && !m_txtEvNo->text().trimmed().isEmpty()) {
        const QString current = m_cmbProgLst->currentText();
        Err_getProg_List();
        idx = getProgListindex(m_txtEvNo->text());
        if (idx < 0) {   // still not there: the list keeps the item it showed
            const QSignalBlocker quiet(m_cmbProgLst);
            m_cmbProgLst->setCurrentIndex(m_cmbProgLst->findText(current));
        }
    }
    if (idx >= 0) {
        if (m_cmbProgLst->currentIndex() == idx)
            cmbProgLst_Click(idx); // choosing the current item again still counts
        else
            m_cmbProgLst->setCurrentIndex(idx);
    }
}

void frmMain::cmbProgLst_Click(int index)
{
    if (index < 0)
        return;
    m_txtEvNo->setText(m_cmbProgLst->itemText(index).left(3));
    m_txtKumi->setText(QStringLiteral("1"));
    if (m_txtKumi->hasFocus())
        m_txtKumi->selectAll();
}

void frmMain::SubOnlineStart()
{
    // Never a second capture window.
    if (forms::findForm(QString::fromUtf8(capture::kFrmKSetOnline)))
        return;
    if (!forms::showForm(QString::fromUtf8(capture::kFrmKSetOnline), forms::Show::Shown))
        return;
    m_txtEvNo->setEnabled(false);
    m_txtKumi->setEnabled(false);
    m_cmbProgLst->setEnabled(false);
}

void frmMain::tbOnlineBar_ButtonClick(const QString& key)
{
    try {
        if (key == QStringLiteral("取込"))
            SubOnlineStart();
    } catch (const std::exception& ex) {
        ShowErrBox(QStringLiteral("tbOnlineBar_ButtonClick"), ex);
    }
}
