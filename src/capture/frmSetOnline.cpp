/*
 * A window for editing the link settings kept in the ONLINE and Denko sections of the settings
 * file. The constructor lays out the controls in twips, wires both option buttons, the button and
 * the F10 key to the handlers, then calls Form_Load. Form_Load reads each stored value, falls back
 * to a default where a key cannot be read, and fills the controls. optOnline_Click enables or
 * disables the port group. Command1_Click writes every value back and then closes the window.
 */
#include "capture/frmSetOnline.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/lists/lists.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Section names shared by Form_Load and Command1_Click, so that a value is read from the same
// section it is written to.
const QString kOnline = QStringLiteral("ONLINE");
const QString kDenko = QStringLiteral("Denko");

} // namespace

frmSetOnline::frmSetOnline(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSetOnline"));
    setWindowTitle(QStringLiteral("オンライン設定"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixels(4200), ui::twipsToPixels(3900));

    optOnline[0] = new QRadioButton(QStringLiteral("ＬＹＸオンライン行わない"), this);
    optOnline[1] = new QRadioButton(QStringLiteral("ＬＹＸオンライン行う"), this);
    ui::placeTwips(optOnline[0], 240, 120, 3600, 300);
    ui::placeTwips(optOnline[1], 240, 450, 3600, 300);
    for (int i = 0; i < 2; ++i) {
        optOnline[size_t(i)]->setObjectName(QStringLiteral("optOnline%1").arg(i));
        // The lambda captures the button's index, so one handler serves both buttons and index 1
        // means the link is used.
        connect(optOnline[size_t(i)], &QRadioButton::clicked, this, [this, i] { optOnline_Click(i); });
    }
    optOnline[1]->setChecked(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    ui::placeTwips(Frame1, 240, 840, 3720, 600);
    Label1 = new QLabel(QStringLiteral("通信ポート"), Frame1);
    ui::placeTwips(Label1, 120, 180, 1200, 270);
    cmbPort = new QComboBox(Frame1);
    cmbPort->setObjectName(QStringLiteral("cmbPort"));
    ui::placeTwips(cmbPort, 1440, 120, 1200, 330);
    Label2 = new QLabel(QStringLiteral("通信設定"), Frame1);
    txtSettings = new QLineEdit(Frame1);
    Label3 = new QLabel(QStringLiteral("通信間隔"), Frame1);
    txtInterval = new QLineEdit(Frame1);
    // These four controls are hidden but are still filled and saved, so the stored Settings and
    // Interval are written back unchanged.
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(txtSettings), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(txtInterval)})
        w->hide();

    fraDenko = new QGroupBox(QStringLiteral("オンライン電光出力"), this);
    fraDenko->setObjectName(QStringLiteral("fraDenko"));
    ui::placeTwips(fraDenko, 240, 1560, 3720, 900);
    cmbDenko = new QComboBox(fraDenko);
    cmbDenko->setObjectName(QStringLiteral("cmbDenko"));
    ui::placeTwips(cmbDenko, 120, 360, 3480, 330);

    Command1 = new QPushButton(QStringLiteral("設定終了 (F10)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    ui::placeTwips(Command1, 2160, 2880, 1800, 600);
    connect(Command1, &QPushButton::clicked, this, &frmSetOnline::Command1_Click);

    // F10 runs the same handler as the button, and returning true consumes the key. Every other
    // key returns false and passes on to the window.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F10)
            return false;
        Command1_Click();
        return true;
    });
    // Runs last because it fills controls that must already exist.
    Form_Load();
}

void frmSetOnline::Form_Load()
{
    CenterForm(this);
    cmbPort->clear();
    // The list holds 0 to 10, so an item's index equals its port number; the setCurrentIndex call
    // at the end of this method relies on that.
    for (int i = 0; i <= 10; ++i)
        cmbPort->addItem(QString::number(i));

    int16_t port = 0;
    // Each read that fails falls back to a default: port 0, settings "9600,N,8,2", interval 500
    // and Use 1.
    if (!funINIRead(kOnline, QStringLiteral("PORT"), port))
        port = 0;
    QString settings;
    if (!funINIRead(kOnline, QStringLiteral("Settings"), settings))
        settings = QStringLiteral("9600,N,8,2");
    int32_t interval = 0;
    if (!funINIRead(kOnline, QStringLiteral("Interval"), interval))
        interval = 500;
    int16_t use = 0;
    if (!funINIRead(kOnline, QStringLiteral("Use"), use))
        use = 1;

    // A value the option buttons do not have is taken as "not used".
    const int choice = use == 1 ? 1 : 0;
    // The handler is called directly because setChecked does not emit clicked, so checking the
    // button alone would not change which controls are enabled.
    optOnline_Click(choice);
    optOnline[size_t(choice)]->setChecked(true);

    if (gblnDenkoUse) {
        fraDenko->show();
        cmbDenko->clear();
        for (int n = 1; n <= 10; ++n) {
            QString line;
            // Keys run from DenK01 to DenK10. A key that is missing or empty is skipped, so the
            // list can have fewer than ten items. Fields 1 and 2 of the comma-separated line
            // become the item's text and its integer data.
            if (!funINIRead(kDenko, QStringLiteral("DenK") + QString::number(n).rightJustified(2, u'0'), line) ||
                line.isEmpty())
                continue;
            CommonListBox::ListAddItem(cmbDenko, GetField(line, 1, QStringLiteral(",")),
                                       ToInteger(GetField(line, 2, QStringLiteral(","))));
        }
        int16_t current = 0;
        if (!funINIRead(kDenko, QStringLiteral("Denko_Line"), current))
            current = 0;
        // The stored Denko_Line is matched against the items' data, and only when at least one
        // item was loaded.
        if (cmbDenko->count() > 0)
            CommonListBox::ListSelectItemData(cmbDenko, current);
    } else {
        fraDenko->hide();
    }
    // A port outside the list shows no port chosen.
    cmbPort->setCurrentIndex(port >= 0 && port <= 10 ? port : -1);
    txtSettings->setText(settings);
    txtInterval->setText(QString::number(interval));
}

void frmSetOnline::optOnline_Click(int index)
{
    // Only index 1 enables the port controls; any other index disables them.
    const bool on = index == 1;
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(cmbPort), static_cast<QWidget*>(txtSettings),
                       static_cast<QWidget*>(txtInterval), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label3)})
        w->setEnabled(on);
}

void frmSetOnline::Command1_Click()
{
    // A failed write shows a critical message naming the value, but the remaining writes still run
    // and the window still closes.
    auto write = [](const QString& section, const QString& key, const QVariant& value, const char* what) {
        if (!funINIWrite(section, key, value))
            ui::MsgBox(QStringLiteral("設定ファイルに書き込みが出来ません。: ") + QString::fromUtf8(what), ui::vbCritical);
    };
    write(kOnline, QStringLiteral("PORT"), ToInteger(cmbPort->currentText()), "Port");
    write(kOnline, QStringLiteral("Settings"), txtSettings->text(), "Settings");
    write(kOnline, QStringLiteral("Interval"), txtInterval->text(), "Interval");
    // Stores 0 when the first button is checked and 1 otherwise, the reverse of the mapping
    // Form_Load applies to Use.
    write(kOnline, QStringLiteral("Use"), optOnline[0]->isChecked() ? 0 : 1, "Online");
    write(kDenko, QStringLiteral("Denko_Line"), CommonListBox::ListGetItemData(cmbDenko), "Online");
    close();
}
