/*
 * Builds a spreadsheet-style grid on QTableWidget, addressed 1-based, where row 0 and column 0 are
 * the headings and -1 means every row or column. Each cell's text, type index, lock and colours
 * live in its item's data roles. Column defaults and row and column item data sit in parallel
 * vectors, which the model's insert and remove signals keep in step. GridDelegate opens an editor
 * per cell kind and records the edit on the grid. Typed values pass through operatorInput (kind
 * rules, then the window's check), and closeEditor reports a refusal or moves the cursor on. A
 * single application-wide CommandGate, with the liveGrids registry, commits open editors before
 * any click, command key or window close goes ahead.
 */
#include "platform/ui/grid.h"

#include "platform/ui/bytes.h"
#include "platform/ui/msgbox.h"

#include "platform/text/cp932.h"
#include "platform/sys/filewrite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Holds an index into m_types; when a cell has no value here, typeIndexOf falls back to the
// column's entry in m_colType, and then to index 0, the default type.
constexpr int RoleType = Qt::UserRole + 1;   // cell's own type (index into the interned types)
// Stored as 1 or 0 on the item; an invalid value means the column's lock in m_colLock applies (see
// Lock).
constexpr int RoleLock = Qt::UserRole + 2;   // cell's own lock (1/0)
// Kept beside the item's text so Value and ComboIndex need not search the list; -1 marks "no
// entry", which a combo cell with typed or cleared text carries.
constexpr int RoleCombo = Qt::UserRole + 3;  // chosen combo entry

// One handler for every grid in the process: setEditMenuHandler replaces it, and contextMenuEvent
// calls it with the grid and the click's global position when it is set.
Grid::EditMenuHandler& editMenuHandler()
{
    static Grid::EditMenuHandler h;
    return h;
}

// Full-width digits, signs and separators as the half-width ones.
QString halfWidthNumber(const QString& s)
{
    // Maps one character at a time and keeps anything unknown, so letters pass through unchanged;
    // for example "－１２．５" becomes "-12.5", and U+2212 is also read as a minus.
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        // Full-width digits U+FF10..U+FF19 sit in order, so subtracting the first one and adding
        // '0' gives the half-width digit: U+FF13 becomes '3'.
        if (u >= 0xFF10 && u <= 0xFF19) out += QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0D || u == 0x2212) out += QChar('-');
        else if (u == 0xFF0E) out += QChar('.');
        else if (u == 0xFF1A) out += QChar(':');
        else if (u == 0xFF0F) out += QChar('/');
        else if (u == 0xFF0B) out += QChar('+');
        else out += ch;
    }
    // Trimming here lets every numeric parse below accept surrounding spaces such as " 42 ".
    return out.trimmed();
}

// Reads a check cell's input: "True" in any letter case, or any number other than zero, counts as
// on. "1", "-1" and "１" are on; "0", "", "abc" and "False" are off.
bool truthy(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    // Goes through halfWidthNumber, so full-width digits count as numbers too.
    const double v = halfWidthNumber(t).toDouble(&ok);
    return ok && v != 0;
}

// A type whose min and max are both 0 puts no bounds on its number; otherwise both ends are
// inclusive, so min 1 and max 99 accept 1 and 99 and refuse 0 and 100.
bool inRange(const CellType& t, double v)
{
    if (t.min == 0 && t.max == 0) return true;
    return v >= t.min && v <= t.max;
}

// "930", "9:30", "09:30", "0930" -> "09:30"
bool normaliseTime(const QString& in, QString* out)
{
    // An empty or all-space input is accepted and clears the cell (out becomes empty).
    const QString s = halfWidthNumber(in);
    if (s.isEmpty()) { *out = QString(); return true; }
    static const QRegularExpression withColon(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    int h = -1, m = -1;
    // The colon form takes one or two digits on each side, so "9:5" gives 09:05.
    if (auto mt = withColon.match(s); mt.hasMatch()) {
        h = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
    } else if (digits.match(s).hasMatch()) {
        const int v = s.toInt();
        // One or two digits are hours alone ("7" gives 07:00, "12" gives 12:00); three or four
        // digits split at the hundreds ("930" gives 9 and 30, "0930" the same).
        if (s.size() <= 2) { h = v; m = 0; } else { h = v / 100; m = v % 100; }
    }
    // Anything that matched neither pattern leaves h and m at -1 and is refused here, as is "2460"
    // (hour 24) or "975" (minute 75).
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    *out = QStringLiteral("%1:%2").arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0'));
    return true;
}

// "2026/8/1", "2026/08/01", "20260801" -> "2026/08/01"
bool normaliseDate(const QString& in, QString* out)
{
    // Empty input is accepted as "no date", the same as in normaliseTime.
    const QString s = halfWidthNumber(in);
    if (s.isEmpty()) { *out = QString(); return true; }
    QDate d;
    static const QRegularExpression slashed(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    auto mt = slashed.match(s);
    // The slashed form is tried first; "20260801" only matches the packed form, which needs
    // exactly two digits each for month and day.
    if (!mt.hasMatch()) mt = packed.match(s);
    if (mt.hasMatch()) d = QDate(mt.captured(1).toInt(), mt.captured(2).toInt(), mt.captured(3).toInt());
    // A match with an impossible day, such as 2026/02/30, still gives an invalid QDate and is
    // refused; input that matched neither pattern leaves d null and is refused too.
    if (!d.isValid()) return false;
    *out = d.toString(QStringLiteral("yyyy/MM/dd"));
    return true;
}

// Numbers first (by value), then texts, then blanks.
int compareKeys(const QString& a, const QString& b)
{
    // Trimmed keys decide emptiness, so a cell holding only spaces sorts with the blanks.
    const QString ta = a.trimmed(), tb = b.trimmed();
    // Blanks come after everything else; two blanks compare equal.
    if (ta.isEmpty() || tb.isEmpty()) return ta.isEmpty() == tb.isEmpty() ? 0 : (ta.isEmpty() ? 1 : -1);
    bool oka = false, okb = false;
    const double va = halfWidthNumber(ta).toDouble(&oka);
    const double vb = halfWidthNumber(tb).toDouble(&okb);
    // Both numeric: compared by value after full-width conversion, so "９" comes before "10"
    // although "1" is before "9" as text.
    if (oka && okb) return va < vb ? -1 : (va > vb ? 1 : 0);
    // One numeric and one not: the number comes first.
    if (oka != okb) return oka ? -1 : 1;
    // Two texts compare by UTF-16 code units, case-sensitively.
    return QString::compare(ta, tb);
}

// Every Grid adds itself in its constructor and removes itself in its destructor, so the gate and
// commitOpenEditors can reach every grid in the process without walking widgets.
std::vector<Grid*>& liveGrids()
{
    static std::vector<Grid*> grids;
    return grids;
}

// A null scope takes in every grid; otherwise the grid must be the scope or lie inside it.
bool inScope(QWidget* scope, QWidget* w) { return !scope || scope == w || scope->isAncestorOf(w); }

// A function key (F2 edits the cell) or a key with Alt (menus, button accelerators).
bool anyEditing(QWidget* scope)
{
    // Scans every registered grid, so it answers for the whole scope (usually a window) and not
    // only for the grid that got the event.
    for (Grid* g : liveGrids())
        if (g->IsEditing() && inScope(scope, g)) return true;
    return false;
}

// A shortcut override refused (the cell kept its earlier value) is followed
// at once by the press of the same key: that press goes nowhere. (A press
// sent by code gets its override from the application without a time.)
struct RefusedKey {
    // Set by keyMayCommand when a ShortcutOverride's commit was refused; cleared by the next
    // KeyPress, whatever key that press has.
    bool set = false;
    // The key whose following press keyMayCommand swallows, so the refused command does not run on
    // the press either.
    int key = 0;
};

// One record for the whole process: the override and its press come in one after the other, and
// the key preview and the gate may each see that press.
RefusedKey& refusedKey()
{
    static RefusedKey key;
    return key;
}

// F2 is left out because it opens the cell editor and runs no command; every other function key
// counts. Alt counts with any key except Alt alone and key 0, so Alt+F is a command key but a lone
// Alt press is not.
bool commandKey(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35) return k != Qt::Key_F2;
    return (e->modifiers() & Qt::AltModifier) && k != Qt::Key_Alt && k != 0;
}

// Every command of the program starts from a click, a command key or a window
// closing. Before one reaches its target, the open cell editors of that window
// are committed through their checks; a refused value stops the command.
class CommandGate : public QObject {
public:
    // Parented to the application object, so it lives as long as qApp does.
    explicit CommandGate(QObject* parent) : QObject(parent) {}

    // Installed on qApp, so it sees events for every object; objects that are not widgets pass
    // straight on.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        // A mouse press anywhere in a window whose grid is editing commits that window's editors
        // first; returning true on a refusal swallows the press, so the button under the mouse
        // never gets it.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            Grid* g = editingGridFor(w);
            if (!g) return false;
            return !Grid::commitOpenEditors(g->window());
        }
        // Scoped to the receiver's window, so an open editor in another window does not hold up
        // this key.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return !Grid::keyMayCommand(static_cast<QKeyEvent*>(e), w->window());
        // A window with no open editor closes as usual; one whose editors all commit also closes.
        case QEvent::Close:
            if (!anyEditing(w)) return false;
            if (Grid::commitOpenEditors(w)) return false;
            // Ignoring the close event and swallowing it keeps the window open while a refused
            // value is shown to the operator.
            e->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    // The grid whose open editor a press on `w` must commit first: one in the
    // same window, that does not hold `w` itself (the editor, its cells, its
    // scroll bars). Presses in other windows (a message box, the editor's own
    // drop-down list) commit nothing; menus belong to the window they open from.
    static Grid* editingGridFor(QWidget* w)
    {
        // Grids are matched by top-level window, so a press inside a message box or drop-down
        // (their own windows) finds none.
        QWidget* top = w->window();
        // Commands from a menu have already gone through the gate's press on the menu bar.
        if (qobject_cast<QMenu*>(top)) return nullptr;  // the menu bar's press committed already
        for (Grid* g : liveGrids()) {
            // Skips grids that are not editing, and the grid being pressed or any of its children:
            // Grid::mousePressEvent and its header filter commit those presses themselves.
            if (!g->IsEditing() || g == w || g->isAncestorOf(w)) continue;
            if (g->window() == top) return g;
        }
        return nullptr;
    }
};

// Each Grid constructor calls this, but the QPointer check installs the filter only once and
// installs it again only if the gate has been destroyed.
void installCommandGate()
{
    static QPointer<CommandGate> gate;
    // Returns quietly when no QApplication exists, so a Grid built without one gets no gate.
    if (gate || !qApp) return;
    gate = new CommandGate(qApp);
    qApp->installEventFilter(gate);
}

} // namespace

// ---------------------------------------------------------------------------
// The cell delegate: editors by cell kind, drawing of check boxes and buttons.

class GridDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the delegate is destroyed with it and m_grid stays valid for the
    // delegate's whole life.
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Model indexes are 0-based; the grid's API and its types are 1-based, so each delegate
        // method shifts both by one.
        const int col = index.column() + 1, row = index.row() + 1;
        // Returning null opens no editor: a cell locked while the grid is protected, or a Static
        // or Button cell, cannot be typed into.
        if (!m_grid->editable(col, row)) return nullptr;
        const CellType& t = m_grid->typeAt(col, row);
        QWidget* editor = nullptr;
        switch (t.kind) {
        // A combo list takes typing only when its type allows it; otherwise it can only pick one
        // of t.items.
        case CellKind::ComboList: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(t.typing);
            cb->addItems(t.items);
            cb->setFrame(false);
            // Picking an entry ends the edit at once.
            QObject::connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb](int) {
                // createEditor is const but commitData and closeEditor are non-const signals,
                // hence the cast to emit them from the lambda.
                auto* self = const_cast<GridDelegate*>(this);
                Q_EMIT self->commitData(cb);
                Q_EMIT self->closeEditor(cb, QAbstractItemDelegate::NoHint);
            });
            editor = cb;
            break;
        }
        // These kinds change through editorEvent (a click) or the grid's Space key, never through
        // an editor.
        case CellKind::Check:
        case CellKind::Button:
        case CellKind::Static:
            return nullptr;
        default: {
            // The validators only limit which characters can be typed; range, time and date checks
            // happen later in acceptInput when the value is committed.
            auto* le = new QLineEdit(parent);
            le->setFrame(false);
            if (t.kind == CellKind::Edit && (t.maxBytes > 0 || t.maxChars > 0))
                le->setValidator(new ByteLimitValidator(t.maxBytes, le, t.maxChars));
            else if (t.kind == CellKind::Integer)
                le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-－]?[0-9０-９]{0,10}")), le));
            else if (t.kind == CellKind::Float)
                le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-－]?[0-9０-９]{0,12}([.．][0-9０-９]{0,6})?")), le));
            else if (t.kind == CellKind::Time)
                le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9０-９:：]{0,5}")), le));
            else if (t.kind == CellKind::Date)
                le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9０-９/／]{0,10}")), le));
            // The editor takes the horizontal part of the cell's alignment, so a number is typed
            // at the right as it is shown.
            le->setAlignment(alignmentOf(t) & Qt::AlignHorizontal_Mask);
            editor = le;
            break;
        }
        }
        // Through this filter Grid::eventFilter sees each key typed in the editor first and raises
        // the grid's KeyDown for it.
        editor->installEventFilter(m_grid);  // keys typed in the editor are the grid's KeyDown too
        // These fields are how owns, IsEditing and closeEditor know which editor is open and on
        // which cell; they are cleared again in closeEditor.
        m_grid->m_editor = editor;
        m_grid->m_editIndex = index;
        // Stays false until the view has put the editor into its index widget (see owns), so the
        // editor counts as open while it is still being set up.
        m_grid->m_editorTaken = false;
        m_grid->m_enterPressed = false;
        m_grid->m_editCol = col;
        m_grid->m_editRow = row;
        // Set by setModelData only when a committed value differs from the cell's text;
        // closeEditor reads it to decide whether to emit Change.
        m_grid->m_editChanged = false;
        Q_EMIT m_grid->EditorCreated(editor, col, row);
        // The third argument 1 marks an edit starting; closeEditor emits 0 with the changed flag
        // when it ends.
        Q_EMIT m_grid->EditMode(col, row, 1, false);
        return editor;
    }

    // Fills the editor from the grid's own Text and ComboIndex rather than from the model's
    // display data.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const int col = index.column() + 1, row = index.row() + 1;
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            const int i = m_grid->ComboIndex(col, row);
            cb->setCurrentIndex(i);
            // A typed-in combo value that is not in the list has index -1, so its text is put into
            // the edit line instead.
            if (cb->isEditable() && i < 0) cb->setEditText(m_grid->Text(col, row));
        } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            // Only set the text when the editor opens; later model updates keep the operator's typing.
            if (!le->property("marluneFilled").toBool()) {
                le->setText(m_grid->Text(col, row));
                le->setProperty("marluneFilled", true);
            }
        }
    }

    // The model argument is not used: the value goes through operatorInput, which checks it and
    // writes it with storeText.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int col = index.column() + 1, row = index.row() + 1;
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            const int before = m_grid->ComboIndex(col, row);
            QString text = cb->currentText();
            // A pick-only combo with nothing chosen commits an empty text, which clears the cell.
            if (!cb->isEditable() && cb->currentIndex() < 0) text.clear();
            // operatorInput returns true only when the value was accepted and differs from the old
            // one; a refusal is recorded on the grid for closeEditor to report.
            if (m_grid->operatorInput(col, row, text)) {
                m_grid->m_editChanged = true;
                // ComboSelChange follows only when the stored list index has really moved, not for
                // every changed text.
                if (m_grid->ComboIndex(col, row) != before) Q_EMIT m_grid->ComboSelChange(col, row);
            }
        } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            if (m_grid->operatorInput(col, row, le->text())) m_grid->m_editChanged = true;
        }
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The editor covers the whole cell rectangle; with its frame turned off it looks like the
        // cell itself.
        editor->setGeometry(option.rect);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills in text, font and item colours first; the lines below only override
        // alignment, colours and text.
        QStyledItemDelegate::initStyleOption(option, index);
        const int col = index.column() + 1, row = index.row() + 1;
        const CellType& t = m_grid->typeAt(col, row);
        option->displayAlignment = alignmentOf(t) | Qt::AlignVCenter;
        const int c = index.column();
        // The column's background applies only when the cell has none of its own, matching what
        // BackColor reports.
        if (!index.data(Qt::BackgroundRole).isValid() && c < int(m_grid->m_colBack.size()) && m_grid->m_colBack[c].isValid())
            option->backgroundBrush = m_grid->m_colBack[c];
        QVariant fore = index.data(Qt::ForegroundRole);
        // The cell's own foreground wins over its column's; an invalid colour from both keeps the
        // palette's text colour.
        QColor fc = fore.isValid() ? fore.value<QBrush>().color()
                                   : (c < int(m_grid->m_colFore.size()) ? m_grid->m_colFore[c] : QColor());
        if (fc.isValid()) {
            // Setting HighlightedText as well keeps a coloured text in that colour when the cell
            // is selected.
            option->palette.setColor(QPalette::Text, fc);
            option->palette.setColor(QPalette::HighlightedText, fc);
        }
        // Check and button cells draw no text: the stored "1" or an empty text would otherwise
        // show next to the box or button.
        if (t.kind == CellKind::Check || t.kind == CellKind::Button) option->text.clear();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column() + 1, row = index.row() + 1;
        const CellType& t = m_grid->typeAt(col, row);
        // Only check and button cells are drawn here; every other kind uses the standard item
        // painting.
        if (t.kind != CellKind::Check && t.kind != CellKind::Button) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        // Gives the same colours and alignment initStyleOption sets for other cells, so the panel
        // behind the box or button matches them.
        initStyleOption(&opt, index);
        QStyle* style = m_grid->style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, m_grid);
        if (t.kind == CellKind::Check) {
            QStyleOptionViewItem box = opt;
            const QRect ind = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, m_grid);
            // The indicator keeps the style's size but is centred in the cell instead of sitting
            // where the style would put it.
            box.rect = QRect(QPoint(0, 0), ind.size());
            box.rect.moveCenter(opt.rect.center());
            // Focus is removed from the box's state so the indicator draws no focus frame of its
            // own; on and off follow Text, which reads "1" or "0".
            box.state = (box.state & ~QStyle::State_HasFocus)
                | (m_grid->Text(col, row) == QLatin1String("1") ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, m_grid);
        } else {
            QStyleOptionButton b;
            // Inset by one pixel on each side so neighbouring button cells do not touch; the
            // caption comes from the type's buttonText, not from the cell.
            b.rect = opt.rect.adjusted(1, 1, -1, -1);
            b.text = t.buttonText;
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            b.palette = opt.palette;
            style->drawControl(QStyle::CE_PushButton, &b, painter, m_grid);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        const int col = index.column() + 1, row = index.row() + 1;
        const CellKind kind = m_grid->typeAt(col, row).kind;
        if (kind == CellKind::Check) {
            if (event->type() == QEvent::MouseButtonRelease) {
                auto* me = static_cast<QMouseEvent*>(event);
                // A press on a check cell that is released outside the cell does nothing; the
                // release is still consumed.
                if (me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint()))
                    m_grid->toggleCheck(col, row);
                return true;
            }
            // A double click on a check cell is consumed so it neither opens an editor nor toggles
            // the box a second time.
            if (event->type() == QEvent::MouseButtonDblClick) return true;  // no second toggle
        } else if (kind == CellKind::Button) {
            if (event->type() == QEvent::MouseButtonRelease) {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint()))
                    m_grid->pressButton(col, row);
                return true;
            }
        }
        // Every other event, and every event on other kinds, gets the standard handling, including
        // the double click that opens an editor.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static Qt::Alignment alignmentOf(const CellType& t)
    {
        // An explicit horizontal alignment in the type wins; only when it has none does the kind
        // choose: numbers right, checks and buttons centred, everything else left.
        if (t.align & Qt::AlignHorizontal_Mask) return t.align & Qt::AlignHorizontal_Mask;
        switch (t.kind) {
        case CellKind::Integer:
        case CellKind::Float: return Qt::AlignRight;
        case CellKind::Check:
        case CellKind::Button: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
        }
    }

private:
    Grid* m_grid;
};

// ---------------------------------------------------------------------------

Grid::Grid(QWidget* parent) : QTableWidget(parent)
{
    // Index 0 of m_types is the default CellType, so the zeros that onColsInserted puts into
    // m_colType mean "default type".
    m_types.push_back(CellType{});
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any printable key opens the cell editor and goes on into it, as do F2 and a double click;
    // the grid's filter then announces those keys once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are the font's height plus 6 pixels and fixed, so dragging the header cannot resize
    // them; SetRowHeight still can.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() / 2);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // Presses on either header's viewport go through Grid::eventFilter, which commits the editor,
    // raises LeaveCell and sets the selection kind.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // The table's corner button selects the whole grid; marking m_selKind as All makes blockOf
    // report -1 for all four corners.
    if (auto* corner = findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::clicked, this, [this] { m_selKind = SelKind::All; });

    // Heading clicks arrive as clicks on row 0 or column 0.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Q_EMIT Click(c + 1, 0); });
    // Heading clicks use the 1-based section number with 0 for the other coordinate, so Click(3,
    // 0) is a click on column 3's heading.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int r) { Q_EMIT Click(0, r + 1); });

    // Qt grows and shrinks the model through these signals whenever rows or columns change,
    // including setRowCount and insertRows, so the per-row and per-column vectors always match the
    // model's size.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &Grid::onRowsInserted);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &Grid::onRowsRemoved);
    connect(model(), &QAbstractItemModel::columnsInserted, this, &Grid::onColsInserted);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, &Grid::onColsRemoved);
    // Registering here is what lets CommandGate and commitOpenEditors find this grid.
    liveGrids().push_back(this);
    installCommandGate();
}

Grid::~Grid()
{
    // Removing the pointer before the object is gone keeps other grids' scans of liveGrids from
    // reaching a destroyed grid.
    auto& grids = liveGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
}

bool Grid::commitEdit()
{
    // m_lastRefused is set by closeEditor; clearing it first means a grid with no editor open
    // reports success.
    m_lastRefused = false;
    if (IsEditing()) commitOpenEditor();
    // Reads and resets the flag in one step, so the next commitEdit starts clean.
    return !std::exchange(m_lastRefused, false);
}

void Grid::discardEdit()
{
    // RevertModelCache closes the editor without committing, so the cell keeps its stored value.
    if (QWidget* ed = m_editor) closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
}

bool Grid::keyMayCommand(QKeyEvent* e, QWidget* scope)
{
    RefusedKey& refused = refusedKey();
    // Releases never carry a command, so they always pass.
    if (e->type() == QEvent::KeyRelease) return true;
    if (e->type() == QEvent::KeyPress && refused.set) {
        // A key preview may see that press before the gate does; either way once.
        refused.set = false;
        if (e->key() == refused.key) return false;
    }
    // Keys that run no command, auto-repeats and windows with nothing open pass straight on
    // without committing anything.
    if (!commandKey(e) || e->isAutoRepeat() || !anyEditing(scope)) return true;
    if (commitOpenEditors(scope)) return true;
    // Only the override records the refusal: the press that follows it is then swallowed above,
    // whichever filter sees it first.
    if (e->type() == QEvent::ShortcutOverride) {
        refused = {true, e->key()};
        // Accepting the override keeps Qt from firing a shortcut bound to the key.
        e->accept();  // no shortcut either
    }
    return false;
}

bool Grid::commitOpenEditors(QWidget* scope)
{
    // Works on a copy because a check handler run during a commit may build or destroy grids and
    // so change the registry while the loop runs.
    const std::vector<Grid*> grids = liveGrids();  // a check may open or close windows
    bool ok = true;
    for (Grid* g : grids) {
        const auto& live = liveGrids();
        // Skips a grid that a previous commit destroyed.
        if (std::find(live.begin(), live.end(), g) == live.end()) continue;
        // Does not stop at the first refusal: every grid in scope is committed, and the result is
        // false if any refused.
        if (g->IsEditing() && inScope(scope, g) && !g->commitEdit()) ok = false;
    }
    return ok;
}

void Grid::onRowsInserted(const QModelIndex&, int first, int last)
{
    // New rows get item data 0 at the same positions as the inserted model rows.
    m_rowData.insert(m_rowData.begin() + first, std::size_t(last - first + 1), 0);
}

void Grid::onRowsRemoved(const QModelIndex&, int first, int last)
{
    m_rowData.erase(m_rowData.begin() + first, m_rowData.begin() + last + 1);
}

void Grid::onColsInserted(const QModelIndex&, int first, int last)
{
    const std::size_t n = std::size_t(last - first + 1);
    // All five per-column vectors grow together so index c-1 means the same column in each; new
    // columns take the default type, no lock and invalid colours.
    m_colType.insert(m_colType.begin() + first, n, 0);
    m_colLock.insert(m_colLock.begin() + first, n, 0);
    m_colBack.insert(m_colBack.begin() + first, n, QColor());
    m_colFore.insert(m_colFore.begin() + first, n, QColor());
    m_colData.insert(m_colData.begin() + first, n, 0);
}

void Grid::onColsRemoved(const QModelIndex&, int first, int last)
{
    // A generic lambda cuts the same range out of vectors of different element types.
    auto cut = [&](auto& v) { v.erase(v.begin() + first, v.begin() + last + 1); };
    cut(m_colType);
    cut(m_colLock);
    cut(m_colBack);
    cut(m_colFore);
    cut(m_colData);
}

// ---- size ---------------------------------------------------------------

void Grid::SetMaxRows(int rows)
{
    // A negative count is treated as zero rows.
    if (rows < 0) rows = 0;
    // An editor on a row that is about to go is committed first, while its cell still exists.
    if (IsEditing() && m_editRow > rows) commitOpenEditor();
    setRowCount(rows);
    // Sets a current cell without selecting it when none is valid, so ActiveRow and ActiveCol name
    // a real cell once the grid has rows and columns.
    if (!currentIndex().isValid() && rows > 0 && columnCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void Grid::SetMaxCols(int cols)
{
    if (cols < 0) cols = 0;
    if (IsEditing() && m_editCol > cols) commitOpenEditor();
    setColumnCount(cols);
    if (!currentIndex().isValid() && cols > 0 && rowCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

// Finds the last row holding any non-empty text: with text only in row 4 of 10 rows it returns 4,
// and 0 when no cell has text.
int Grid::DataRowCnt() const
{
    const int cols = columnCount();
    for (int r = rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < cols; ++c)
            if (const QTableWidgetItem* it = item(r, c); it && !it->text().isEmpty()) return r + 1;
    return 0;
}

int Grid::DataColCnt() const
{
    const int rows = rowCount();
    for (int c = columnCount() - 1; c >= 0; --c)
        for (int r = 0; r < rows; ++r)
            if (const QTableWidgetItem* it = item(r, c); it && !it->text().isEmpty()) return c + 1;
    return 0;
}

// ---- cells ------------------------------------------------------------------

QTableWidgetItem* Grid::ensureItem(int col, int row)
{
    // itemAt1 gives the item at a 1-based address or null; items are made on demand so that
    // untouched cells stay without one.
    QTableWidgetItem* it = itemAt1(col, row);
    if (!it) {
        it = new QTableWidgetItem;
        // Blocking the model keeps setItem from emitting change signals for an empty new item.
        QSignalBlocker block(model());
        setItem(row - 1, col - 1, it);
    }
    return it;
}

int Grid::internType(const CellType& t)
{
    // A linear search: equal types share one index, so setting the same type on many cells stores
    // one entry; m_types only grows.
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == t) return int(i);
    m_types.push_back(t);
    return int(m_types.size() - 1);
}

int Grid::typeIndexOf(int col, int row) const
{
    // The cell's own type wins; inside() keeps out-of-range and heading addresses from reaching
    // itemAt1.
    if (const QTableWidgetItem* it = (inside(col, row) ? itemAt1(col, row) : nullptr)) {
        const QVariant v = it->data(RoleType);
        if (v.isValid()) return v.toInt();
    }
    // A column outside the vector, such as column 0, falls back to index 0, the default type.
    if (col >= 1 && col <= int(m_colType.size())) return m_colType[col - 1];
    return 0;
}

QString Grid::Text(int col, int row) const
{
    // The corner's text has no header item and is kept in m_corner.
    if (row == 0 && col == 0) return m_corner;
    if (row == 0) {
        if (col < 1 || col > columnCount()) return QString();
        const QTableWidgetItem* h = horizontalHeaderItem(col - 1);
        // A heading with no item shows its 1-based number, so Text(3, 0) is "3" until a title is
        // set.
        return h ? h->text() : QString::number(col);
    }
    if (col == 0) {
        if (row < 1 || row > rowCount()) return QString();
        const QTableWidgetItem* h = verticalHeaderItem(row - 1);
        return h ? h->text() : QString::number(row);
    }
    if (!inside(col, row)) return QString();
    const QTableWidgetItem* it = itemAt1(col, row);
    const QString text = it ? it->text() : QString();
    // A check cell reads "1" only when the stored text is exactly "1"; anything else, including an
    // empty text, reads "0".
    if (typeAt(col, row).kind == CellKind::Check) return text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    return text;
}

void Grid::storeText(int col, int row, const QString& text)
{
    if (row == 0 || col == 0) {
        if (row == 0 && col == 0) { m_corner = text; return; }
        if (row == 0 && col >= 1 && col <= columnCount()) {
            QTableWidgetItem* h = horizontalHeaderItem(col - 1);
            // A missing header item is created so the title can be set.
            if (!h) setHorizontalHeaderItem(col - 1, h = new QTableWidgetItem);
            h->setText(text);
            // A new title may widen its column so the whole title shows; fitTitle never narrows
            // it.
            fitTitle(col);
        } else if (col == 0 && row >= 1 && row <= rowCount() && text.isEmpty()) {
            // Deleting the item brings back the row's number, since an item with empty text would
            // show a blank heading.
            delete takeVerticalHeaderItem(row - 1);  // the row's number shows again
        } else if (col == 0 && row >= 1 && row <= rowCount()) {
            QTableWidgetItem* h = verticalHeaderItem(row - 1);
            if (!h) setVerticalHeaderItem(row - 1, h = new QTableWidgetItem);
            h->setText(text);
        }
        return;
    }
    // Cells outside the grid are ignored silently.
    if (!inside(col, row)) return;
    const CellType& t = typeAt(col, row);
    QString value = text;
    int comboIndex = -1;
    if (t.kind == CellKind::Check) {
        // A check cell stores "1" for on and an empty text for off, so an off cell needs no item.
        value = truthy(text) ? QStringLiteral("1") : QString();
    } else if (t.kind == CellKind::ComboList) {
        comboIndex = int(t.items.indexOf(text));
        // Text that is not an entry is kept only if the type allows typing or keeps other values;
        // otherwise the cell is cleared and its index becomes -1.
        if (comboIndex < 0 && !t.typing && !t.keepOther) value.clear();
    }
    QTableWidgetItem* it = itemAt1(col, row);
    // Writing empty text to a cell with no item creates none, keeping the grid sparse.
    if (!it && value.isEmpty()) return;
    it = ensureItem(col, row);
    {
        QSignalBlocker block(model());
        it->setText(value);
        // An item that once held a combo index has it reset as well, so a stale index cannot
        // outlive a change of type.
        if (t.kind == CellKind::ComboList || it->data(RoleCombo).isValid()) it->setData(RoleCombo, comboIndex);
    }
    // With redraw off (SetReDraw(false)) the view repaints once when it is turned back on.
    if (m_redraw) viewport()->update();
}

void Grid::SetText(int col, int row, const QString& text)
{
    if (col == -1 || row == -1) {
        // -1 in either coordinate expands to that whole axis: SetText(-1, 3, "x") writes every
        // cell of row 3, and SetText(0, -1, t) sets every row's heading.
        const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? columnCount() : col;
        const int r1 = row == -1 ? 1 : row, r2 = row == -1 ? rowCount() : row;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) storeText(c, r, text);
        return;
    }
    storeText(col, row, text);
}

QVariant Grid::Value(int col, int row) const
{
    const CellType& t = typeAt(col, row);
    const QString text = Text(col, row);
    switch (t.kind) {
    // A check cell's value is -1 for on and 0 for off, not 1.
    case CellKind::Check: return text == QLatin1String("1") ? -1 : 0;
    case CellKind::ComboList: {
        const QTableWidgetItem* it = inside(col, row) ? itemAt1(col, row) : nullptr;
        const QVariant v = it ? it->data(RoleCombo) : QVariant();
        // A text written before the cell became a list finds its entry now.
        return v.isValid() ? v.toInt() : int(t.items.indexOf(text));
    }
    case CellKind::Integer: {
        bool ok = false;
        // Full-width digits parse as well; text that is not an integer, such as "1.5" or "", gives
        // a null QVariant.
        const qlonglong v = halfWidthNumber(text).toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case CellKind::Float: {
        bool ok = false;
        const double v = halfWidthNumber(text).toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    default: return text;
    }
}

void Grid::SetValue(int col, int row, const QVariant& value)
{
    const CellType& t = typeAt(col, row);
    switch (t.kind) {
    // A null value clears the combo cell; any other value is read as a list index.
    case CellKind::ComboList: SetComboIndex(col, row, value.isNull() ? -1 : value.toInt()); return;
    // Either a true bool or a non-zero number turns the box on.
    case CellKind::Check: storeText(col, row, value.toBool() || value.toInt() != 0 ? QStringLiteral("1") : QString()); return;
    case CellKind::Float:
        // Numbers are written with the type's decimals, so 1.5 with decimals 2 is stored as
        // "1.50".
        storeText(col, row, value.isNull() ? QString() : QString::number(value.toDouble(), 'f', t.decimals));
        return;
    default: storeText(col, row, value.toString()); return;
    }
}

void Grid::SetComboIndex(int col, int row, int index)
{
    if (!inside(col, row)) return;
    const CellType& t = typeAt(col, row);
    // An index outside the list stores -1 with empty text rather than being refused.
    if (index < 0 || index >= t.items.size()) index = -1;
    QTableWidgetItem* it = ensureItem(col, row);
    {
        QSignalBlocker block(model());
        it->setText(index >= 0 ? t.items.at(index) : QString());
        it->setData(RoleCombo, index);
    }
    if (m_redraw) viewport()->update();
}

qint32 Grid::ComboItemData(int col, int row) const
{
    const int i = ComboIndex(col, row);
    const CellType& t = typeAt(col, row);
    // Returns 0 when no entry is chosen or the type has fewer data values than items.
    return (i >= 0 && i < t.itemData.size()) ? t.itemData.at(i) : 0;
}

void Grid::ClearRange(int col, int row, int col2, int row2)
{
    // col or row -1 starts at 1, and col2 or row2 -1 ends at the last column or row; the loops
    // below also clip the range to the grid.
    const int c1 = col == -1 ? 1 : col, c2 = col2 == -1 ? columnCount() : col2;
    const int r1 = row == -1 ? 1 : row, r2 = row2 == -1 ? rowCount() : row2;
    QSignalBlocker block(model());
    for (int r = std::max(1, r1); r <= std::min(r2, rowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, columnCount()); ++c)
            if (QTableWidgetItem* it = itemAt1(c, r)) {
                // Only the text and combo index are cleared; the item stays, keeping its own type,
                // lock and colours.
                it->setText(QString());
                if (it->data(RoleCombo).isValid()) it->setData(RoleCombo, -1);
            }
    if (m_redraw) viewport()->update();
}

// ---- formats ----------------------------------------------------------------

template <typename F> void Grid::forCells(int col, int row, F f)
{
    // The same -1 rules as SetText, but clipped to the grid and run with model signals blocked and
    // a single repaint at the end.
    const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? columnCount() : col;
    const int r1 = row == -1 ? 1 : row, r2 = row == -1 ? rowCount() : row;
    QSignalBlocker block(model());
    for (int r = std::max(1, r1); r <= std::min(r2, rowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, columnCount()); ++c) f(c, r);
    if (m_redraw) viewport()->update();
}

void Grid::SetCellType(int col, int row, const CellType& type)
{
    const int idx = internType(type);
    // row -1 sets the column default; the cells' own types in those columns are removed so the new
    // default reaches every row.
    if (row == -1) {
        const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? columnCount() : col;
        for (int c = std::max(1, c1); c <= std::min(c2, columnCount()); ++c) m_colType[c - 1] = idx;
        forCells(col, -1, [&](int c, int r) {
            if (QTableWidgetItem* it = itemAt1(c, r); it && it->data(RoleType).isValid()) it->setData(RoleType, QVariant());
        });
        return;
    }
    // Otherwise each addressed cell gets its own type, creating items where needed; addresses
    // outside the grid do nothing.
    forCells(col, row, [&](int c, int r) { ensureItem(c, r)->setData(RoleType, idx); });
}

CellType Grid::GetCellType(int col, int row) const { return typeAt(col, row); }

template <typename T>
void Grid::setCellOrColumns(int col, int row, int role, std::vector<T>& columns, const T& value, const QVariant& cellValue)
{
    // Shared by locks and colours: row -1 writes the per-column vector and removes the role from
    // the column's cells so the column value shows through.
    if (row == -1) {
        const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? columnCount() : col;
        for (int c = std::max(1, c1); c <= std::min(c2, columnCount()); ++c) columns[c - 1] = value;
        forCells(col, -1, [&](int c, int r) {
            if (QTableWidgetItem* it = itemAt1(c, r); it && it->data(role).isValid()) it->setData(role, QVariant());
        });
        return;
    }
    // With a fixed row, the role is set on each cell; for colours an invalid value clears the
    // cell's own colour.
    forCells(col, row, [&](int c, int r) { ensureItem(c, r)->setData(role, cellValue); });
}

QVariant Grid::ownValue(int col, int row, int role) const
{
    // Headings and addresses outside the grid have no own value.
    if (inside(col, row))
        if (const QTableWidgetItem* it = itemAt1(col, row)) return it->data(role);
    return {};
}

void Grid::SetLock(int col, int row, bool locked)
{
    setCellOrColumns(col, row, RoleLock, m_colLock, char(locked), QVariant(locked ? 1 : 0));
}

bool Grid::Lock(int col, int row) const
{
    // The cell's own lock wins over its column's, matching setCellOrColumns.
    if (const QVariant v = ownValue(col, row, RoleLock); v.isValid()) return v.toInt() != 0;
    if (col >= 1 && col <= int(m_colLock.size())) return m_colLock[col - 1];
    return false;
}

void Grid::setColour(int col, int row, const QColor& color, int role, std::vector<QColor>& columns)
{
    // An invalid colour stores an empty QVariant, so the cell falls back to its column's colour
    // and then to the palette.
    setCellOrColumns(col, row, role, columns, color, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

// The cell's own colour, else its column's, else the palette's.
QColor Grid::colour(int col, int row, int role, const std::vector<QColor>& columns, const QColor& fallback) const
{
    if (const QVariant v = ownValue(col, row, role); v.isValid()) return v.value<QBrush>().color();
    if (col >= 1 && col <= int(columns.size()) && columns[col - 1].isValid()) return columns[col - 1];
    return fallback;
}

void Grid::SetBackColor(int col, int row, const QColor& color)
{
    setColour(col, row, color, Qt::BackgroundRole, m_colBack);
}

QColor Grid::BackColor(int col, int row) const
{
    return colour(col, row, Qt::BackgroundRole, m_colBack, palette().color(QPalette::Base));
}

void Grid::SetForeColor(int col, int row, const QColor& color)
{
    setColour(col, row, color, Qt::ForegroundRole, m_colFore);
}

QColor Grid::ForeColor(int col, int row) const
{
    return colour(col, row, Qt::ForegroundRole, m_colFore, palette().color(QPalette::Text));
}

// ---- rows and columns ---------------------------------------------------------

void Grid::SetRowHidden(int row, bool hidden)
{
    // Row 0 stands for the column headings: hiding it hides the horizontal header.
    if (row == 0) { horizontalHeader()->setHidden(hidden); return; }
    if (row == -1) { for (int r = 0; r < rowCount(); ++r) setRowHidden(r, hidden); return; }
    if (row >= 1 && row <= rowCount()) setRowHidden(row - 1, hidden);
}

bool Grid::RowHidden(int row) const
{
    if (row == 0) return horizontalHeader()->isHidden();
    return row >= 1 && row <= rowCount() && isRowHidden(row - 1);
}

void Grid::SetColHidden(int col, bool hidden)
{
    // Column 0 stands for the row headings.
    if (col == 0) { verticalHeader()->setHidden(hidden); return; }
    if (col == -1) { for (int c = 0; c < columnCount(); ++c) setColumnHidden(c, hidden); return; }
    if (col >= 1 && col <= columnCount()) setColumnHidden(col - 1, hidden);
}

bool Grid::ColHidden(int col) const
{
    if (col == 0) return verticalHeader()->isHidden();
    return col >= 1 && col <= columnCount() && isColumnHidden(col - 1);
}

// Column widths are counted in widths of '0'; at least 1 pixel keeps the division in ColWidth
// defined.
int Grid::charWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

void Grid::SetColWidth(int col, double chars)
{
    // A width of 0 hides the column's cells: a zero-width column is a hidden one.
    const int px = chars <= 0 ? 0 : int(chars * charWidth() + 0.5) + 6;
    // Width of column 0 fixes the row header's width.
    if (col == 0) { verticalHeader()->setFixedWidth(px); return; }
    if (col == -1) {
        for (int c = 0; c < columnCount(); ++c) {
            setColumnWidth(c, px);
            // Each column may then be widened again to fit its title.
            fitTitle(c + 1);
        }
        return;
    }
    if (col >= 1 && col <= columnCount()) {
        setColumnWidth(col - 1, px);
        fitTitle(col);
    }
}

void Grid::fitTitle(int col)
{
    // A hidden (zero-width) column is left at zero so the title does not show it again.
    if (col < 1 || col > columnCount() || columnWidth(col - 1) <= 0) return;
    const QHeaderView* header = horizontalHeader();
    // A heading that wraps onto more lines has its own height to fit in.
    if (header->defaultAlignment() & Qt::TextWordWrap) return;
    const QTableWidgetItem* h = horizontalHeaderItem(col - 1);
    if (!h || h->text().isEmpty()) return;
    // Room for the header's margin on both sides plus two pixels.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const int need = header->fontMetrics().horizontalAdvance(h->text()) + margin;
    // Only ever widens: a title narrower than its column leaves the width alone.
    if (need > columnWidth(col - 1)) setColumnWidth(col - 1, need);
}

void Grid::FitColumns()
{
    QList<int> shown;
    int total = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) {
            shown << c;
            total += columnWidth(c);
        }
    QHeaderView* rowTitles = verticalHeader();
    // The room is the grid's width less its frame, the row header when shown, and one scroll bar's
    // width.
    const int room = width() - 2 * frameWidth()
        - (rowTitles->isHidden() ? 0 : std::max(rowTitles->width(), rowTitles->sizeHint().width()))
        - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Only shrinks: columns that already fit, or a grid with no room at all, keep their widths.
    if (total <= room || total <= 0 || room <= 0)
        return;
    for (int c : shown)
        setColumnWidth(c, columnWidth(c) * room / total);
}

double Grid::ColWidth(int col) const
{
    const int px = col == 0 ? verticalHeader()->width() : (col >= 1 && col <= columnCount() ? columnWidth(col - 1) : 0);
    // Widths of 6 pixels or less report 0 characters, the inverse of SetColWidth's padding.
    return px <= 6 ? 0.0 : double(px - 6) / charWidth();
}

void Grid::SetRowHeight(int row, int pixels)
{
    // -1 changes the default height, which applies to rows that have no height of their own.
    if (row == -1) { verticalHeader()->setDefaultSectionSize(pixels); return; }
    if (row >= 1 && row <= rowCount()) setRowHeight(row - 1, pixels);
}

qint32 Grid::RowItemData(int row) const
{
    // Rows outside the grid read 0 and writes to them are ignored.
    return (row >= 1 && row <= int(m_rowData.size())) ? m_rowData[row - 1] : 0;
}

void Grid::SetRowItemData(int row, qint32 value)
{
    if (row >= 1 && row <= int(m_rowData.size())) m_rowData[row - 1] = value;
}

qint32 Grid::ColItemData(int col) const
{
    return (col >= 1 && col <= int(m_colData.size())) ? m_colData[col - 1] : 0;
}

void Grid::SetColItemData(int col, qint32 value)
{
    if (col >= 1 && col <= int(m_colData.size())) m_colData[col - 1] = value;
}

void Grid::InsertRows(int row, int count)
{
    const int rows = rowCount();
    if (row < 1 || row > rows || count <= 0) return;
    // count is clipped to the rows from row to the end.
    count = std::min(count, rows - row + 1);
    if (IsEditing()) commitOpenEditor();
    model()->insertRows(row - 1, count);
    // The row count stays the same: with 10 rows, InsertRows(4, 2) adds two blank rows at 4 and 5
    // and then removes the last two, so old rows 9 and 10 are lost.
    model()->removeRows(rows, count);
}

void Grid::DeleteRows(int row, int count)
{
    const int rows = rowCount();
    if (row < 1 || row > rows || count <= 0) return;
    count = std::min(count, rows - row + 1);
    if (IsEditing()) commitOpenEditor();
    model()->removeRows(row - 1, count);
    // The mirror of InsertRows: the removed rows are made up with blank rows at the end, so the
    // row count stays the same.
    model()->insertRows(rows - count, count);
}

void Grid::MoveRange(int col, int row, int col2, int row2, int destCol, int destRow)
{
    const int c1 = col == -1 ? 1 : col, c2 = col2 == -1 ? columnCount() : col2;
    const int r1 = row == -1 ? 1 : row, r2 = row2 == -1 ? rowCount() : row2;
    // -1 expands as in ClearRange, but an empty or reversed range, or a destination before cell
    // 1,1, does nothing.
    if (c1 < 1 || r1 < 1 || c2 < c1 || r2 < r1 || destCol < 1 || destRow < 1) return;
    if (IsEditing()) commitOpenEditor();
    const int w = std::min(c2, columnCount()) - c1 + 1, h = std::min(r2, rowCount()) - r1 + 1;
    if (w <= 0 || h <= 0) return;
    // All source items are taken out before any is placed, so a destination overlapping the source
    // still receives the original cells.
    std::vector<QTableWidgetItem*> taken(std::size_t(w * h), nullptr);
    QSignalBlocker block(model());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) taken[std::size_t(r * w + c)] = takeItem(r1 - 1 + r, c1 - 1 + c);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            QTableWidgetItem* it = taken[std::size_t(r * w + c)];
            const int dr = destRow + r, dc = destCol + c;
            // Cells that would fall past the grid's edge are dropped; cells of the source left
            // uncovered by the destination stay empty.
            if (dr > rowCount() || dc > columnCount()) { delete it; continue; }
            // The destination cell's old item is deleted even when the moved cell was empty, so an
            // empty source cell clears its target.
            delete takeItem(dr - 1, dc - 1);
            if (it) setItem(dr - 1, dc - 1, it);
        }
    if (m_redraw) viewport()->update();
}

void Grid::CopyRange(int col, int row, int col2, int row2, int destCol, int destRow)
{
    const int c1 = col == -1 ? 1 : col, c2 = col2 == -1 ? columnCount() : col2;
    const int r1 = row == -1 ? 1 : row, r2 = row2 == -1 ? rowCount() : row2;
    if (c1 < 1 || r1 < 1 || c2 < c1 || r2 < r1 || destCol < 1 || destRow < 1) return;
    const int w = std::min(c2, columnCount()) - c1 + 1, h = std::min(r2, rowCount()) - r1 + 1;
    if (w <= 0 || h <= 0) return;
    std::vector<QTableWidgetItem*> copies(std::size_t(w * h), nullptr);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (const QTableWidgetItem* it = item(r1 - 1 + r, c1 - 1 + c)) copies[std::size_t(r * w + c)] = it->clone();
    QSignalBlocker block(model());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            QTableWidgetItem* it = copies[std::size_t(r * w + c)];
            const int dr = destRow + r, dc = destCol + c;
            if (dr > rowCount() || dc > columnCount()) { delete it; continue; }
            delete takeItem(dr - 1, dc - 1);
            if (it) setItem(dr - 1, dc - 1, it);
        }
    if (m_redraw) viewport()->update();
}

void Grid::SortRows(int row, int row2, int keyCol, bool ascending)
{
    // row2 -1 ends at the last row with data rather than at the last row of the grid.
    const int r1 = std::max(1, row == -1 ? 1 : row), r2 = std::min(rowCount(), row2 == -1 ? DataRowCnt() : row2);
    // A range of fewer than two rows, or a key column outside the grid, leaves the rows as they
    // are.
    if (r2 <= r1 || keyCol < 1 || keyCol > columnCount()) return;
    if (IsEditing()) commitOpenEditor();
    struct Line {
        QString key;
        std::vector<QTableWidgetItem*> cells;
        QTableWidgetItem* heading;
        qint32 data;
        bool hidden;
    };
    const int cols = columnCount();
    std::vector<Line> lines;
    lines.reserve(std::size_t(r2 - r1 + 1));
    QSignalBlocker block(model());
    for (int r = r1; r <= r2; ++r) {
        // Each line carries its cells, heading, item data and hidden state, so all of these move
        // with the row.
        Line l{Text(keyCol, r), {}, takeVerticalHeaderItem(r - 1), RowItemData(r), RowHidden(r)};
        l.cells.reserve(std::size_t(cols));
        for (int c = 0; c < cols; ++c) l.cells.push_back(takeItem(r - 1, c));
        lines.push_back(std::move(l));
    }
    // A stable sort keeps rows with equal keys in their old order.
    std::stable_sort(lines.begin(), lines.end(), [ascending](const Line& a, const Line& b) {
        const bool ea = a.key.trimmed().isEmpty(), eb = b.key.trimmed().isEmpty();
        // Blank keys go last in both directions; only the non-blank keys are reversed for a
        // descending sort. Keys "10", "9", "abc" and a blank sort as 9, 10, abc, blank ascending
        // and abc, 10, 9, blank descending.
        if (ea || eb) return !ea && eb;
        const int c = compareKeys(a.key, b.key);
        return ascending ? c < 0 : c > 0;
    });
    for (int i = 0; i < int(lines.size()); ++i) {
        const int r = r1 + i;
        Line& l = lines[std::size_t(i)];
        for (int c = 0; c < cols; ++c)
            if (l.cells[std::size_t(c)]) setItem(r - 1, c, l.cells[std::size_t(c)]);
        if (l.heading) setVerticalHeaderItem(r - 1, l.heading);
        m_rowData[std::size_t(r - 1)] = l.data;
        setRowHidden(r - 1, l.hidden);
    }
    viewport()->update();
}

// ---- active cell and view -------------------------------------------------------

int Grid::ActiveRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : (rowCount() > 0 ? 1 : 0); }
// With no current cell, row and column 1 are reported when the grid has any, else 0.
int Grid::ActiveCol() const { return currentIndex().isValid() ? currentIndex().column() + 1 : (columnCount() > 0 ? 1 : 0); }

void Grid::SetActiveCell(int col, int row)
{
    if (!inside(col, row)) return;
    // An editor on another cell is committed first; moving to the cell being edited keeps it open.
    if (IsEditing() && (col != m_editCol || row != m_editRow)) commitOpenEditor();
    // closeEditor compares this counter across its signals: when a handler has moved the cursor,
    // Enter and Tab no longer move it on.
    ++m_cursorSets;
    m_selKind = SelKind::Cells;
    setCurrentCell(row - 1, col - 1);
}

int Grid::TopRow() const
{
    const int r = rowAt(0);
    // rowAt(0) is the row at the top of the viewport; an empty viewport reports row 1, or 0 when
    // there are no rows.
    return r < 0 ? (rowCount() > 0 ? 1 : 0) : r + 1;
}

void Grid::SetTopRow(int row)
{
    if (row < 1 || row > rowCount()) return;
    const int col = std::max(0, currentColumn());
    if (columnCount() == 0) return;
    // Scrolls so the row is at the top without changing the current cell.
    scrollTo(model()->index(row - 1, col), QAbstractItemView::PositionAtTop);
}

int Grid::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? (columnCount() > 0 ? 1 : 0) : c + 1;
}

void Grid::SetReDraw(bool on)
{
    if (m_redraw == on) return;
    m_redraw = on;
    // Turning updates back on repaints once; while off, storeText and the range methods skip their
    // own repaints as well.
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

// An editor counts as open only while owns() holds for it; see owns for when that stops.
bool Grid::IsEditing() const { return owns(m_editor); }

bool Grid::owns(const QWidget* editor) const
{
    // Only the editor the delegate last made can be owned; any other widget, or null, is not.
    if (!editor || editor != m_editor) return false;
    // The view takes the editor in only after the delegate has made it; until
    // then it is open. Once taken in, it is ours while the view still holds it.
    if (indexWidget(m_editIndex) == editor) {
        // A const method that still sets this flag, so that calls made after the view lets the
        // editor go know it had been taken in.
        m_editorTaken = true;
        return true;
    }
    // Before being taken in, the editor is open; after, no longer being the index widget means the
    // view has let it go (for example with its row), so it is no longer ours.
    return !m_editorTaken;
}

// ---- selection ----------------------------------------------------------------------

namespace {
// 1-based block corners; -1 in a pair means that whole axis.
struct Block { int c1, r1, c2, r2; };
}

static Block blockOf(const Grid* g, bool rowsKind, bool colsKind, bool allKind)
{
    const auto ranges = g->selectedRanges();
    // No selection reports the current cell as a 1-by-1 block.
    if (ranges.isEmpty()) return {g->ActiveCol(), g->ActiveRow(), g->ActiveCol(), g->ActiveRow()};
    int top = ranges.front().topRow(), bottom = ranges.front().bottomRow();
    int left = ranges.front().leftColumn(), right = ranges.front().rightColumn();
    // The bounding box of every selected range, so separate ranges report one block that may
    // include unselected cells.
    for (const auto& r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
        left = std::min(left, r.leftColumn());
        right = std::max(right, r.rightColumn());
    }
    const bool allCols = left == 0 && right == g->columnCount() - 1;
    const bool allRows = top == 0 && bottom == g->rowCount() - 1;
    // The kind decides how a full-width block is reported: with 5 columns, rows 2 to 3 selected
    // across all columns give {-1, 2, -1, 3} for Rows and {1, 2, 5, 3} for Cells.
    if (allKind && allCols && allRows) return {-1, -1, -1, -1};
    if ((rowsKind || allKind) && allCols) return {-1, top + 1, -1, bottom + 1};
    if ((colsKind || allKind) && allRows) return {left + 1, -1, right + 1, -1};
    return {left + 1, top + 1, right + 1, bottom + 1};
}

int Grid::SelBlockCol() const { return blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All).c1; }
int Grid::SelBlockRow() const { return blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All).r1; }
int Grid::SelBlockCol2() const { return blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All).c2; }
int Grid::SelBlockRow2() const { return blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All).r2; }

bool Grid::IsRowSelected(int row) const
{
    return row >= 1 && row <= rowCount() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

void Grid::setBlock(SelKind kind, int r1, int c1, int r2, int c2)
{
    if (rowCount() == 0 || columnCount() == 0) return;
    // Corners are clamped into the grid and put in order: row 0 becomes 1, and an r2 below r1
    // becomes r1.
    r1 = std::clamp(r1, 1, rowCount());
    r2 = std::clamp(r2, r1, rowCount());
    c1 = std::clamp(c1, 1, columnCount());
    c2 = std::clamp(c2, c1, columnCount());
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(r1 - 1, c1 - 1, r2 - 1, c2 - 1), true);
    // Row and whole-grid selections keep the active column; cell and column blocks move the cursor
    // to the block's left column.
    const int activeCol = kind == SelKind::Rows || kind == SelKind::All ? std::max(1, ActiveCol()) : c1;
    // NoUpdate moves the current cell without changing the selection just made.
    selectionModel()->setCurrentIndex(model()->index(r1 - 1, activeCol - 1), QItemSelectionModel::NoUpdate);
    m_selKind = kind;
}

void Grid::SetSelection(int col, int row, int col2, int row2)
{
    // -1 in either column coordinate selects whole rows; -1 in either row coordinate selects whole
    // columns; both make the whole grid.
    const bool wholeRows = col == -1 || col2 == -1;
    const bool wholeCols = row == -1 || row2 == -1;
    const SelKind kind = wholeRows && wholeCols ? SelKind::All : wholeRows ? SelKind::Rows : wholeCols ? SelKind::Cols : SelKind::Cells;
    setBlock(kind, wholeCols ? 1 : row, wholeRows ? 1 : col, wholeCols ? rowCount() : row2, wholeRows ? columnCount() : col2);
}

void Grid::SelectRows(int row, int row2) { setBlock(SelKind::Rows, row, 1, row2, columnCount()); }
void Grid::SelectWholeGrid() { setBlock(SelKind::All, 1, 1, rowCount(), columnCount()); }

void Grid::ClearBlock()
{
    clearSelection();
    // Back to cells so that blockOf reports plain 1-based corners again.
    m_selKind = SelKind::Cells;
}

// ---- clipboard ----------------------------------------------------------------------------

QString Grid::ClipText(int col, int row, int col2, int row2) const
{
    // col2 and row2 are clipped to the grid; row2 -1 stops at the last row with data.
    const int c1 = col == -1 ? 1 : std::max(1, col), c2 = std::min(col2 == -1 ? columnCount() : col2, columnCount());
    const int r1 = row == -1 ? 1 : std::max(1, row), r2 = std::min(row2 == -1 ? DataRowCnt() : row2, rowCount());
    QString out;
    for (int r = r1; r <= r2; ++r) {
        // Hidden rows are left out, so rows cut or deleted through the Edit menu are not copied
        // again.
        if (RowHidden(r)) continue;
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) out += QLatin1Char('\t');
            out += Text(c, r);
        }
        // Each row, the last one included, ends with CR LF; cells are joined by tabs.
        out += QLatin1String("\r\n");
    }
    return out;
}

bool Grid::editable(int col, int row) const
{
    if (!inside(col, row)) return false;
    const CellKind k = typeAt(col, row).kind;
    // Static and Button cells never take typed values; Check cells do, since toggleCheck and paste
    // go through here.
    if (k == CellKind::Static || k == CellKind::Button) return false;
    // Locks only matter while the grid is protected.
    return !(m_protect && Lock(col, row));
}

bool Grid::acceptInput(int col, int row, const QString& in, QString* out) const
{
    const CellType& t = typeAt(col, row);
    switch (t.kind) {
    case CellKind::Edit:
        *out = t.pasteWhole ? in : cutToFit(in, t.maxBytes, t.maxChars);
        return true;
    case CellKind::Integer: {
        const QString s = halfWidthNumber(in);
        if (s.isEmpty()) { *out = QString(); return true; }
        bool ok = false;
        const qlonglong v = s.toLongLong(&ok);
        if (!ok || !inRange(t, double(v))) return false;
        *out = QString::number(v);
        return true;
    }
    case CellKind::Float: {
        const QString s = halfWidthNumber(in);
        if (s.isEmpty()) { *out = QString(); return true; }
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || !inRange(t, v)) return false;
        *out = QString::number(v, 'f', t.decimals);
        return true;
    }
    case CellKind::Time: return normaliseTime(in, out);
    case CellKind::Date: return normaliseDate(in, out);
    // A check cell accepts any text: truthy text is "1", anything else "0".
    case CellKind::Check: *out = truthy(in) ? QStringLiteral("1") : QStringLiteral("0"); return true;
    case CellKind::ComboList:
        // Empty text is accepted even in a pick-only list and clears the cell.
        if (in.isEmpty() || t.typing || t.items.contains(in)) { *out = in; return true; }
        return false;
    case CellKind::Button:
    case CellKind::Static: return false;
    }
    return false;
}

Refusal Grid::kindRefusal(int col, int row) const
{
    const CellType& t = typeAt(col, row);
    // Range bounds are shown with the type's decimals for a Float and as whole numbers for an
    // Integer.
    auto num = [&](double v) { return QString::number(v, 'f', t.kind == CellKind::Float ? t.decimals : 0); };
    switch (t.kind) {
    case CellKind::Integer:
    case CellKind::Float:
        // A type without bounds gets a plain message; one with bounds names min and max; the title
        // is left empty.
        if (t.min == 0 && t.max == 0) return {QStringLiteral("数値を入力してください。"), {}};
        return {num(t.min) + QStringLiteral("～") + num(t.max) + QStringLiteral("の範囲の数値を入力してください。"), {}};
    case CellKind::Time: return {QStringLiteral("時刻は 9:30 の形で入力してください。"), {}};
    case CellKind::Date: return {QStringLiteral("日付は 2026/08/01 の形で入力してください。"), {}};
    case CellKind::ComboList: return {QStringLiteral("一覧の中から選んでください。"), {}};
    default: return {QStringLiteral("この値は入力できません。"), {}};
    }
}

bool Grid::operatorInput(int col, int row, const QString& text)
{
    if (!editable(col, row)) return false;
    QString value;
    Refusal why;
    bool ok = acceptInput(col, row, text, &value);
    if (!ok) why = kindRefusal(col, row);
    else if (m_check && value != Text(col, row)) ok = m_check(col, row, value, why);
    if (!ok) {
        // The refusal is recorded for closeEditor, which shows the message and puts the cursor
        // back in the cell.
        m_refusing = true;
        m_refusal = why;
        return false;
    }
    // An accepted value equal to the old text changes nothing, so no Change follows.
    if (value == Text(col, row)) return false;
    storeText(col, row, value);
    return true;
}

bool Grid::operatorSet(int col, int row, const QString& text)
{
    QString value;
    // Unlike operatorInput, no check handler runs and nothing is recorded: a refused field is
    // simply skipped.
    if (!editable(col, row) || !acceptInput(col, row, text, &value)) return false;
    if (value == Text(col, row)) return false;
    storeText(col, row, value);
    return true;
}

QVector<QPoint> Grid::SetClipText(int col, int row, const QString& text)
{
    QVector<QPoint> changed;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A trailing line break leaves one empty last line, which is not pasted as an empty row.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (col < 1 || row < 1) return changed;
    int r = row;
    for (const QString& line : lines) {
        while (r <= rowCount() && RowHidden(r)) ++r;
        if (r > rowCount()) break;
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (int i = 0; i < fields.size(); ++i) {
            const int c = col + i;
            // Fields past the last column are dropped; lines past the last row end the paste.
            if (c > columnCount()) break;
            // Only cells whose stored value changed are returned: "a\tb\r\nc\r\n" pasted at (2,1)
            // sets (2,1), (3,1) and (2,2).
            if (operatorSet(c, r, fields.at(i))) changed.push_back(QPoint(c, r));
        }
        ++r;
    }
    return changed;
}

void Grid::ClipboardCopy()
{
    // What is being typed counts: the menu bar leaves the cell editor open.
    if (IsEditing()) commitOpenEditor();
    const Block b = blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All);
    // An empty grid copies nothing and leaves the clipboard as it was.
    if (rowCount() == 0 || columnCount() == 0) return;
    QApplication::clipboard()->setText(ClipText(b.c1, b.r1, b.c2, b.r2));
}

void Grid::ClipboardPaste()
{
    if (IsEditing()) commitOpenEditor();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || rowCount() == 0 || columnCount() == 0) return;
    const Block b = blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All);
    // Pasting starts at the selection's top-left; a whole-axis block starts at 1.
    const QVector<QPoint> changed = SetClipText(b.c1 == -1 ? 1 : b.c1, b.r1 == -1 ? 1 : b.r1, text);
    // Change is emitted once for each cell the paste really changed.
    for (const QPoint& p : changed) Q_EMIT Change(p.x(), p.y());
}

// ---- text files ---------------------------------------------------------------------------

bool Grid::ExportToTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                            const QString& rowDelim, int, const QString&)
{
    // An empty row delimiter ends rows with CR LF.
    const QString rowEnd = rowDelim.isEmpty() ? QStringLiteral("\r\n") : rowDelim;
    QString out;
    for (int r = 1; r <= rowCount(); ++r) {
        for (int c = 1; c <= columnCount(); ++c) {
            if (c > 1) out += colDelim;
            // cellDelim is written on both sides of each cell's text, for example a quote on each
            // side.
            out += cellDelim + Text(c, r) + cellDelim;
        }
        out += rowEnd;
    }
    // The text is encoded as CP932 and written in one call; the result is the write's success.
    return sys::writeWholeFile(path, cp932::encode(out));
}

bool Grid::LoadTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                        const QString& rowDelim, int, const QString&)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = cp932::decode(f.readAll());
    QStringList lines;
    if (rowDelim.isEmpty()) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = text.split(QLatin1Char('\n'));
    } else {
        // A custom row delimiter is used as given; only the default path folds CR LF and lone CR
        // into line feeds.
        lines = text.split(rowDelim);
    }
    // Drops one empty line left by a final row delimiter.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    std::vector<QStringList> cells;
    int width = 0;
    for (const QString& line : lines) {
        QStringList fields = colDelim.isEmpty() ? QStringList{line} : line.split(colDelim);
        if (!cellDelim.isEmpty())
            for (QString& v : fields)
                if (v.size() >= 2 * cellDelim.size() && v.startsWith(cellDelim) && v.endsWith(cellDelim))
                    v = v.mid(cellDelim.size(), v.size() - 2 * cellDelim.size());
        width = std::max(width, int(fields.size()));
        cells.push_back(fields);
    }
    if (IsEditing()) commitOpenEditor();
    // The grid grows to fit the file but is never shrunk, and cells outside the file's area keep
    // their text.
    if (int(cells.size()) > rowCount()) SetMaxRows(int(cells.size()));
    if (width > columnCount()) SetMaxCols(width);
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < int(cells[std::size_t(r)].size()); ++c) storeText(c + 1, r + 1, cells[std::size_t(r)].at(c));
    return true;
}

// ---- the Edit menu's primitives ------------------------------------------------------

QVector<int> Grid::EditRows() const
{
    QVector<int> rows;
    const Block b = blockOf(this, m_selKind == SelKind::Rows, m_selKind == SelKind::Cols, m_selKind == SelKind::All);
    // An empty list unless the block spans every column, which is the case for a row or whole-grid
    // selection.
    if (b.c2 != -1) return rows;
    // For the whole grid the rows run from 1 to the last row with data.
    const int r1 = b.r2 == -1 ? 1 : b.r1, r2 = b.r2 == -1 ? DataRowCnt() : b.r2;
    for (int r = r1; r <= r2; ++r) rows.push_back(r);
    return rows;
}

bool Grid::EditCopy()
{
    // Clearing first means the clipboard ends up empty when ClipboardCopy finds nothing to copy.
    QApplication::clipboard()->clear();
    ClipboardCopy();
    return true;
}

bool Grid::EditPaste()
{
    ClipboardPaste();
    return true;
}

bool Grid::EditInsert()
{
    if (!IsWholeRows() || IsWholeGrid()) return false;
    const int first = SelBlockRow(), last = SelBlockRow2();
    const int n = last - first + 1;
    // Grows by n rows first because InsertRows keeps the row count: with 10 rows and rows 3 to 4
    // selected, the grid becomes 12 rows and the two blank rows dropped by InsertRows are the new
    // ones.
    SetMaxRows(MaxRows() + n);
    InsertRows(first, n);
    SelectRows(first, last);
    return true;
}

bool Grid::EditDelete()
{
    const QVector<int> rows = EditRows();
    if (!IsWholeRows()) return false;
    if (IsEditing()) commitOpenEditor();
    // Rows are hidden rather than removed, so they keep their data and row numbers.
    for (int r : rows) SetRowHidden(r, true);
    return true;
}

bool Grid::EditCut(int markerCol)
{
    if (!IsWholeRows() || markerCol < 1 || markerCol > columnCount()) return false;
    if (IsEditing()) commitOpenEditor();
    const QVector<int> rows = EditRows();
    QApplication::clipboard()->clear();
    // The rows are copied before being marked, so the clipboard holds their text without the
    // marker.
    if (!rows.isEmpty()) QApplication::clipboard()->setText(ClipText(1, rows.front(), columnCount(), rows.back()));
    for (int r : rows) {
        // The marker text in markerCol is what EditInsertCut looks for later.
        storeText(markerCol, r, QStringLiteral("Cut"));
        SetRowHidden(r, true);
    }
    return true;
}

bool Grid::EditInsertCut(int markerCol)
{
    if (!IsWholeRows() || IsWholeGrid() || markerCol < 1 || markerCol > columnCount()) return false;
    if (IsEditing()) commitOpenEditor();
    // Moving the cut rows one by one (insert a blank row above the selected
    // one, move columns 1 to marker-1 into it, give it the row's item data,
    // delete the old row) ends in this order, which is built in one pass:
    // the other rows above, the cut rows above, the cut rows below, the
    // selected row, the other rows below. A moved row keeps its item data and
    // its columns left of the marker column; the rest of it is blank and shown.
    const int s = SelBlockRow(), c = markerCol, rows = rowCount(), cols = columnCount();
    const QString cut = QStringLiteral("Cut");
    const int last = DataRowCnt();
    std::vector<int> above, aboveCut, belowCut, below;
    // Example with 6 rows, row 4 selected and rows 2 and 6 marked: above is 1 and 3, aboveCut is
    // 2, belowCut is 6 and below is 5.
    for (int r = 1; r < s; ++r) (Text(c, r) == cut ? aboveCut : above).push_back(r);
    // Rows past the last data row cannot be marked and always count as other rows.
    for (int r = s + 1; r <= rows; ++r) (r <= last && Text(c, r) == cut ? belowCut : below).push_back(r);
    // With no marked row outside the selected one nothing moves.
    if (aboveCut.empty() && belowCut.empty()) return true;
    // A selected row that is cut itself is pushed below the first cut row
    // moved up from below, and is then found and moved as one of them.
    const bool selectedMoves = !belowCut.empty() && Text(c, s) == cut;
    if (selectedMoves) belowCut.insert(belowCut.begin(), s);
    std::vector<int> order = above;
    order.insert(order.end(), aboveCut.begin(), aboveCut.end());
    order.insert(order.end(), belowCut.begin(), belowCut.end());
    // The order for the example is 1, 3, 2, 6, 4, 5; it always lists each row once, so its size
    // equals the row count.
    if (!selectedMoves) order.push_back(s);
    order.insert(order.end(), below.begin(), below.end());
    // Indexed by 1-based row; a 1 marks a row that moves and so loses its columns from the marker
    // column on.
    std::vector<char> moved(std::size_t(rows + 1), 0);
    for (int r : aboveCut) moved[std::size_t(r)] = 1;
    for (int r : belowCut) moved[std::size_t(r)] = 1;

    struct Line {
        std::vector<QTableWidgetItem*> cells;
        QTableWidgetItem* heading;
        qint32 data;
        bool hidden;
    };
    // Also indexed by 1-based row, with index 0 unused; every row's items, heading, data and
    // hidden state are taken out before any is put back.
    std::vector<Line> lines(std::size_t(rows + 1));
    QSignalBlocker block(model());
    for (int r = 1; r <= rows; ++r) {
        Line& l = lines[std::size_t(r)];
        l.heading = takeVerticalHeaderItem(r - 1);
        l.data = RowItemData(r);
        l.hidden = RowHidden(r);
        l.cells.reserve(std::size_t(cols));
        for (int col = 0; col < cols; ++col) l.cells.push_back(takeItem(r - 1, col));
    }
    for (int i = 0; i < rows; ++i) {
        const int from = order[std::size_t(i)], to = i + 1;
        Line& l = lines[std::size_t(from)];
        const bool m = moved[std::size_t(from)];
        for (int col = 0; col < cols; ++col) {
            QTableWidgetItem* it = l.cells[std::size_t(col)];
            // Columns from the marker column on are deleted for a moved row, which clears its
            // marker and everything to its right.
            if (m && col >= c - 1) { delete it; it = nullptr; }
            if (it) setItem(to - 1, col, it);
        }
        // A moved row's heading is deleted, so its new position shows its number.
        if (m) delete l.heading;
        else if (l.heading) setVerticalHeaderItem(to - 1, l.heading);
        m_rowData[std::size_t(to - 1)] = l.data;
        // A moved row is shown again; every other row keeps its hidden state.
        setRowHidden(to - 1, m ? false : l.hidden);
    }
    viewport()->update();
    return true;
}

// ---- addressing --------------------------------------------------------------------------

void Grid::SetAddressedText(const QString& text)
{
    // In block mode the addressed corners may come in any order; min and max put them in order.
    if (m_blockMode) {
        for (int r = std::min(m_row, m_row2); r <= std::max(m_row, m_row2); ++r)
            for (int c = std::min(m_col, m_col2); c <= std::max(m_col, m_col2); ++c) storeText(c, r, text);
        return;
    }
    storeText(m_col, m_row, text);
}

QString Grid::Clip() const
{
    if (m_blockMode) return ClipText(m_col, m_row, m_col2, m_row2);
    return ClipText(m_col, m_row, m_col, m_row);
}

void Grid::Action(int action)
{
    // Outside block mode the second corner is the first one, so the actions act on the single
    // cell.
    const int r2 = m_blockMode ? m_row2 : m_row;
    const int c2 = m_blockMode ? m_col2 : m_col;
    switch (action) {
    case ActionActiveCell: SetActiveCell(m_col, m_row); break;
    case ActionSelectBlock: SetSelection(m_col, m_row, m_col2, m_row2); break;
    case ActionClear: ClearRange(m_col, m_row, c2, r2); break;
    // Row counts come from the row span: rows 3 to 5 delete or insert 3 rows.
    case ActionDeleteRow: DeleteRows(m_row, r2 - m_row + 1); break;
    case ActionInsertRow: InsertRows(m_row, r2 - m_row + 1); break;
    case ActionMoveRange: MoveRange(m_col, m_row, m_col2, m_row2, m_destCol, m_destRow); break;
    case ActionCopyRange: CopyRange(m_col, m_row, m_col2, m_row2, m_destCol, m_destRow); break;
    case ActionClipboardCopy: ClipboardCopy(); break;
    case ActionClipboardPaste: ClipboardPaste(); break;
    default: break;
    }
}

// ---- right click, owner -------------------------------------------------------------------

void Grid::setEditMenuHandler(EditMenuHandler handler) { editMenuHandler() = std::move(handler); }

Grid* Grid::owning(QWidget* w)
{
    // Walks up the parent chain, so an editor or any other widget inside a grid finds that grid.
    for (QObject* o = w; o; o = o->parent())
        if (auto* g = qobject_cast<Grid*>(o)) return g;
    return nullptr;
}

void Grid::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepted even when the menu is off, so the event does not travel on to a parent's context
    // menu.
    e->accept();
    if (!m_editMenu) return;
    // Focus moves to the grid unless it or one of its children has it, so the menu's commands find
    // this grid focused.
    if (!hasFocus() && !(focusWidget() && isAncestorOf(focusWidget()))) setFocus(Qt::MouseFocusReason);
    Q_EMIT EditMenuRequested(e->globalPos());
    if (const auto& h = editMenuHandler()) h(this, e->globalPos());
}

// ---- operator's input ---------------------------------------------------------------------

void Grid::commitOpenEditor()
{
    if (QWidget* ed = m_editor) {
        // Goes through the overrides below, so both steps do nothing for an editor the grid no
        // longer owns.
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableWidget::edit(index, trigger, event);
    // Called only to let owns see the editor in the view and note it as taken in.
    owns(m_editor);   // notes that the view holds the editor it has just opened
    return opened;
}

void Grid::commitData(QWidget* editor)
{
    // A queued Enter or a focus change may come for an editor a command has
    // already committed and closed, or one the view let go with its row.
    if (!owns(editor)) return;
    // Only an owned editor reaches the base class, so a late commit cannot write to a cell whose
    // editor is already closed.
    QTableWidget::commitData(editor);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!owns(editor)) {
        // The view has already let this editor go; only the grid's own record of it is cleared.
        if (editor && editor == m_editor) {   // let go by the view: nothing left to close
            m_editor = nullptr;
            m_editCol = m_editRow = 0;
            m_editChanged = m_refusing = m_enterPressed = false;
        }
        return;
    }
    // Enter counts only when the key was typed in the editor and the view closes with a submit
    // hint; the flag is cleared either way.
    const bool enter = std::exchange(m_enterPressed, false) && hint == QAbstractItemDelegate::SubmitModelCache;
    // Tab and Backtab are recorded here and then passed to the view as NoHint, so the grid moves
    // the cursor itself through operatorMove and LeaveCell is raised.
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const int col = m_editCol, row = m_editRow;
    const bool changed = m_editChanged;
    const bool refused = std::exchange(m_refusing, false);
    const Refusal why = refused ? m_refusal : Refusal{};
    // The edit state is cleared before the base class closes the editor, so IsEditing is already
    // false for every signal emitted from here on.
    m_editor = nullptr;
    m_editCol = m_editRow = 0;
    m_editChanged = false;
    // Read by commitEdit to report the refusal to commands and moves.
    m_lastRefused = refused;
    QTableWidget::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    const quint64 cursorSets = m_cursorSets;
    if (col > 0) {
        Q_EMIT EditMode(col, row, 0, changed);
        // Change follows only when the committed value differed from the old one.
        if (changed) Q_EMIT Change(col, row);
    }
    // The window's end-of-edit check put the cursor where the operator is to
    // go on (back in the row after a refusal): Enter or Tab does not move it on.
    if (m_cursorSets != cursorSets) return;
    if (refused) {
        // The cell shows its earlier value again; the operator is told what it takes.
        setCurrentCell(row - 1, col - 1);
        MsgBox(why.message, vbOKOnly | vbInformation, why.title);
        return;
    }
    if (tab) {
        const QModelIndex t = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (t.isValid()) operatorMove(t.column() + 1, t.row() + 1);
    } else if (enter && m_enterAction == EnterAction::Down) {
        // Only when the grid is set to move down on Enter.
        moveDown();
    }
}

void Grid::moveDown()
{
    const QModelIndex t = moveCursor(MoveDown, Qt::NoModifier);
    // Nothing happens on the last row, where moveCursor returns the current cell.
    if (t.isValid() && t != currentIndex()) operatorMove(t.column() + 1, t.row() + 1);
}

bool Grid::operatorMove(int col, int row)
{
    if (!inside(col, row)) return false;
    // A refused value keeps the cursor where it is.
    if (IsEditing() && !commitEdit()) return false;
    // Moving to the current cell succeeds without raising LeaveCell.
    if (col == ActiveCol() && row == ActiveRow()) return true;
    bool cancel = false;
    // The handler can refuse the move through cancel; the cursor then stays.
    Q_EMIT LeaveCell(ActiveCol(), ActiveRow(), col, row, &cancel);
    if (cancel) return false;
    m_selKind = SelKind::Cells;
    setCurrentCell(row - 1, col - 1);
    return true;
}

void Grid::toggleCheck(int col, int row)
{
    if (!editable(col, row)) return;
    const bool on = Text(col, row) == QLatin1String("1");
    // Off is stored as an empty text, which Text reads as "0".
    storeText(col, row, on ? QString() : QStringLiteral("1"));
    // The third argument is the new state: 1 when the box was just turned on, 0 when turned off.
    Q_EMIT ButtonClicked(col, row, on ? 0 : 1);
    Q_EMIT Change(col, row);
}

void Grid::pressButton(int col, int row)
{
    // A button cell is not editable, so it has its own test: only a lock under protection stops
    // it.
    if (!inside(col, row) || (m_protect && Lock(col, row))) return;
    Q_EMIT ButtonClicked(col, row, 0);
}

void Grid::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    // A key that the editor's filter has already announced reaches here as the same event with the
    // same time and is not announced again.
    if (!(e == m_announced && e->timestamp() == m_announcedTime)) {  // not yet announced by the editor
        Q_EMIT KeyDown(&key, e->modifiers());
        // A KeyDown handler that sets the key to 0 swallows it; any other change it makes is not
        // used, since the key is read back from the event.
        if (key == 0 && e->key() != 0) { e->accept(); return; }
        key = e->key();
    }
    m_announced = nullptr;
    struct Current {
        const QKeyEvent*& slot;
        const QKeyEvent* before;
        ~Current() { slot = before; }
    } current{m_inKeyPress, m_inKeyPress};
    m_inKeyPress = e;
    // Function keys belong to the window.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35 && key != Qt::Key_F2) { e->ignore(); return; }
    if (e->matches(QKeySequence::Copy)) { ClipboardCopy(); e->accept(); return; }
    if (e->matches(QKeySequence::Paste)) { ClipboardPaste(); e->accept(); return; }
    // Enter on a cell that is not being edited moves down when set to; during an edit Enter ends
    // in closeEditor instead.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !IsEditing() && m_enterAction == EnterAction::Down) {
        moveDown();
        e->accept();
        return;
    }
    // Space without modifiers toggles a check cell or presses a button cell instead of opening an
    // editor.
    if (key == Qt::Key_Space && !IsEditing() && e->modifiers() == Qt::NoModifier) {
        const CellKind k = typeAt(ActiveCol(), ActiveRow()).kind;
        if (k == CellKind::Check) { toggleCheck(ActiveCol(), ActiveRow()); e->accept(); return; }
        if (k == CellKind::Button) { pressButton(ActiveCol(), ActiveRow()); e->accept(); return; }
    }
    CursorAction act{};
    bool nav = true;
    switch (key) {
    case Qt::Key_Up: act = MoveUp; break;
    case Qt::Key_Down: act = MoveDown; break;
    case Qt::Key_Left: act = MoveLeft; break;
    case Qt::Key_Right: act = MoveRight; break;
    case Qt::Key_PageUp: act = MovePageUp; break;
    case Qt::Key_PageDown: act = MovePageDown; break;
    case Qt::Key_Home: act = MoveHome; break;
    case Qt::Key_End: act = MoveEnd; break;
    case Qt::Key_Tab: act = MoveNext; break;
    case Qt::Key_Backtab: act = MovePrevious; break;
    default: nav = false; break;
    }
    // Shift with an arrow or Tab goes to the table to extend the selection; Backtab carries Shift
    // itself and so moves here.
    if (nav && !(e->modifiers() & Qt::ShiftModifier && key != Qt::Key_Backtab)) {
        // A refused value keeps the cursor in the edited cell, and the key is used up.
        if (IsEditing() && !commitEdit()) { e->accept(); return; }
        const QModelIndex target = moveCursor(act, e->modifiers());
        // The move goes through operatorMove so LeaveCell can cancel it.
        if (target.isValid() && target != currentIndex()) operatorMove(target.column() + 1, target.row() + 1);
        e->accept();
        return;
    }
    // A Shift move extends the selection cell by cell, so the block no longer counts as rows or
    // columns.
    if (nav) m_selKind = SelKind::Cells;
    QTableWidget::keyPressEvent(e);
}

void Grid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // MouseDown reports the button as 1 for left, 2 for right and 4 for any other.
        Q_EMIT MouseDown(2, e->modifiers(), pos);
        e->accept();  // the selection stays as it is; the context menu follows
        return;
    }
    Q_EMIT MouseDown(e->button() == Qt::LeftButton ? 1 : 4, e->modifiers(), pos);
    const QModelIndex idx = indexAt(pos);
    if (idx.isValid() && e->button() == Qt::LeftButton) {
        // A left press on another cell commits the open edit first; a press on the cell being
        // edited keeps typing there.
        if (IsEditing() && (idx.column() + 1 != m_editCol || idx.row() + 1 != m_editRow) && !commitEdit()) {
            // Remembered so that the matching release is swallowed as well and the table sees
            // neither.
            m_pressRefused = true;
            e->accept();
            return;
        }
        // Shift-clicks extend the selection and do not raise LeaveCell.
        if (idx != currentIndex() && !(e->modifiers() & Qt::ShiftModifier)) {
            bool cancel = false;
            Q_EMIT LeaveCell(ActiveCol(), ActiveRow(), idx.column() + 1, idx.row() + 1, &cancel);
            if (cancel) {
                m_pressRefused = true;
                e->accept();
                return;
            }
        }
        m_selKind = SelKind::Cells;
    }
    m_pressRefused = false;
    QTableWidget::mousePressEvent(e);
    // Click follows the table's own handling, so the current cell has already moved to the pressed
    // one.
    if (idx.isValid()) Q_EMIT Click(idx.column() + 1, idx.row() + 1);
}

void Grid::mouseReleaseEvent(QMouseEvent* e)
{
    // Ends a press that was refused above; the flag is also cleared by the next accepted press.
    if (m_pressRefused && e->button() == Qt::LeftButton) {
        m_pressRefused = false;
        e->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(e);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // DblClick is raised only on the current cell, so a double click whose first press was refused
    // reports nothing.
    if (idx.isValid() && idx == currentIndex()) Q_EMIT DblClick(idx.column() + 1, idx.row() + 1);
    QTableWidget::mouseDoubleClickEvent(e);
}

bool Grid::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_editor && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The editor's unused keys travel on to the grid as the same event:
        // announce each once. Events made by code carry no time; give them one.
        static quint64 made = quint64(1) << 62;
        if (ke->timestamp() == 0) ke->setTimestamp(++made);
        // The key that opened the editor is forwarded to it while keyPressEvent is still handling
        // it, which has announced it already.
        if (ke == m_inKeyPress) return false;  // the key that opened the editor: announced already
        // Recorded here because closeEditor only sees the hint; it moves down on Enter only when
        // this flag is set.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) m_enterPressed = true;
        int key = ke->key();
        Q_EMIT KeyDown(&key, ke->modifiers());
        // Returning true swallows the key in the editor when a KeyDown handler set it to 0.
        if (key == 0 && ke->key() != 0) return true;
        // Lets keyPressEvent recognise this event if the editor leaves it and it travels on to the
        // grid.
        m_announced = ke;
        m_announcedTime = ke->timestamp();
        return false;
    }
    const bool vertical = o == verticalHeader()->viewport();
    const bool horizontal = o == horizontalHeader()->viewport();
    if ((vertical || horizontal) && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint pos = me->position().toPoint();
        if (me->button() == Qt::RightButton) {
            Q_EMIT MouseDown(2, me->modifiers(), pos);
            // Right presses on a header do not change the selection here; the press goes on to the
            // header and its context menu reaches the grid.
            return false;  // the header's context menu goes on to the grid
        }
        if (me->button() == Qt::LeftButton) {
            // Commits without waiting for the result: a refusal is reported by closeEditor, while
            // the header press still goes ahead.
            if (IsEditing()) commitOpenEditor();
            const int section = vertical ? verticalHeader()->logicalIndexAt(pos) : horizontalHeader()->logicalIndexAt(pos);
            if (section >= 0 && !(me->modifiers() & Qt::ShiftModifier)) {
                // A row heading keeps the active column and a column heading keeps the active row.
                const int newRow = vertical ? section + 1 : ActiveRow();
                const int newCol = vertical ? ActiveCol() : section + 1;
                if (newRow != ActiveRow() || newCol != ActiveCol()) {
                    bool cancel = false;
                    Q_EMIT LeaveCell(ActiveCol(), ActiveRow(), newCol, newRow, &cancel);
                    // A cancelled LeaveCell swallows the press, so the header does not select.
                    if (cancel) return true;
                }
            }
            // Set before the header selects, so blockOf reports the new rows or columns with -1
            // for the other axis.
            m_selKind = vertical ? SelKind::Rows : SelKind::Cols;
        }
    }
    return QTableWidget::eventFilter(o, e);
}

} // namespace ui
