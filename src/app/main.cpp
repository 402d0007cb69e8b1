#include <QApplication>
#include <QMainWindow>

// Start-up proper comes with the main window; this keeps the executable buildable.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Marlune(Ver5.0)"));
    w.showMaximized();
    return app.exec();
}
