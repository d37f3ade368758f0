#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QScreen;

namespace numivex {

class Program;
class frmNagScreen;
class frmMain;
class frmDisplay;
class frmNagScreen2;
class frmAbout;

// Owns the program's five windows. Each is created the first time anything asks for it, runs its load step
// then, and stays loaded while hidden. The registry keeps the windows in the order they were loaded (the
// window collection), runs a window's close step whenever it closes, and forgets it once the close has
// completed, so that the next request creates it afresh.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(Program& program);
    // Windows still loaded are discarded without their close steps.
    ~WindowRegistry() override;

    frmNagScreen* startup();
    frmMain* main();
    frmDisplay* display();
    frmNagScreen2* nag2();
    // The exit screen for a step that may show it and hide it again, as Find Out does by loading it (its
    // load step shows it) and Back by closing the result screen: nothing of it reaches the screen until the
    // event being handled is done, and then only if it is still shown. So it never flashes up.
    frmNagScreen2* nag2ForThisStep();
    frmAbout* about();

    // Whether the window is loaded now, without creating it.
    bool isStartupLoaded() const { return !startup_.isNull(); }
    bool isMainLoaded() const { return !main_.isNull(); }
    bool isDisplayLoaded() const { return !display_.isNull(); }
    bool isNag2Loaded() const { return !nag2_.isNull(); }
    bool isAboutLoaded() const { return !about_.isNull(); }

    // The loaded windows, oldest first.
    QList<QWidget*> windowCollection() const;
    // The oldest loaded window whose close has not started yet, skipping those in `skip`.
    QWidget* firstWindowNotClosing(const QList<QWidget*>& skip) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        bool closing = false;
        bool shown = false;
    };

    template <class Window> Window* obtain(QPointer<Window>& slot, void (*beforeUse)(QWidget*) = nullptr);
    Entry* entryOf(const QObject* window);
    void forget(QWidget* window);
    // The monitor a window that opens now belongs on: that of the active window, else that of the screen
    // that went last, else the one with the pointer.
    QScreen* monitorInUse(const QWidget* opening) const;

    Program& program_;
    QPointer<frmNagScreen> startup_;
    QPointer<frmMain> main_;
    QPointer<frmDisplay> display_;
    QPointer<frmNagScreen2> nag2_;
    QPointer<frmAbout> about_;
    QList<Entry> collection_;
    QPointer<QScreen> monitorLeft_;
};

} // namespace numivex
