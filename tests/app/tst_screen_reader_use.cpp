#include "ProgramFixture.h"
#include "app/WindowRegistry.h"
#include "kit/Look.h"
#include "referral/ReferralForm.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace numivex;
using namespace numivex::testing;

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(QColor colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Kind = QAccessible::TextBoundaryType;

} // namespace

// What a screen reader reads of the program: the text of its fields piece by piece, what each screen says
// when it appears, windows shown again, fields that show a prompt, and where the keyboard is.
class TestScreenReaderUse : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void assistiveToolsSetTheTextAndReadTheSelection_data();
    void assistiveToolsSetTheTextAndReadTheSelection();
    void textAtBeforeAndAfterAnOffset_data();
    void textAtBeforeAndAfterAnOffset();
    void everyOffsetAndKindAnswersInsideTheText_data();
    void everyOffsetAndKindAnswersInsideTheText();
    void screensSayWhatTheyShowWhenTheyAppear_data();
    void screensSayWhatTheyShowWhenTheyAppear();
    void aWindowShownAgainIsHandedOverAfresh();
    void thePromptGoesAfterTheFocusChangeIsTold_data();
    void thePromptGoesAfterTheFocusChangeIsTold();
    void keysTypedAtOnceLandInTheEmptiedField();
    void theFocusShowsFromTheMomentAScreenAppears_data();
    void theFocusShowsFromTheMomentAScreenAppears();
    void theWholeRingIsInsideTheWindow_data();
    void theWholeRingIsInsideTheWindow();

private:
    // A field of the program holding `text`: the number box, a prompt field, the hidden message field.
    QWidget* field(const QString& name, const QString& text);
    std::unique_ptr<ProgramFixture> fixture;
};

void TestScreenReaderUse::init() {
    fixture = std::make_unique<ProgramFixture>();
    fixture->startQuietly();
}

void TestScreenReaderUse::cleanup() {
    fixture.reset();
}

QWidget* TestScreenReaderUse::field(const QString& name, const QString& text) {
    QWidget* window = fixture->bringUp(name == QLatin1String("txtNumber") ? QStringLiteral("main")
                                                                          : QStringLiteral("exit"));
    auto* widget = window->findChild<QWidget*>(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* editor = qobject_cast<QPlainTextEdit*>(widget))
        editor->setPlainText(text);
    return widget;
}

void TestScreenReaderUse::assistiveToolsSetTheTextAndReadTheSelection_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("number box") << "txtNumber";
    QTest::newRow("friend's address") << "txtFriendEmail";
}

// What dictation and other assistive tools do through the accessibility interfaces: set a field's value (as
// typing would, where the field may be edited) and read what the user selected in it.
void TestScreenReaderUse::assistiveToolsSetTheTextAndReadTheSelection() {
    QFETCH(QString, name);
    auto* line = qobject_cast<QLineEdit*>(field(name, QStringLiteral("1234")));
    QVERIFY(line);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(line);
    control->setText(QAccessible::Value, QStringLiteral("987654321"));
    QCOMPARE(line->text(), QStringLiteral("987654321"));
    line->setReadOnly(true);
    control->setText(QAccessible::Value, QStringLiteral("5"));
    QCOMPARE(line->text(), QStringLiteral("987654321"));
    line->setReadOnly(false);

    QAccessibleTextInterface* text = control->textInterface();
    QVERIFY(text);
    line->setSelection(2, 3);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(2, 5));
    text->selection(1, &start, &end); // there is one selection only
    QCOMPARE(QPair(start, end), QPair(0, 0));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(0, 0));
}

void TestScreenReaderUse::textAtBeforeAndAfterAnOffset_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QString digits = QStringLiteral("1234");
    const QString name = QStringLiteral("Ann Lee");
    const QString message = QStringLiteral("Hello there. How are you?\nLine two");

    // The number box: at the end of the text (where the caret stands after typing) a word or sentence is
    // the last one, and no character lies there.
    QTest::newRow("number, word at the end")
        << "txtNumber" << digits << 4 << int(QAccessible::WordBoundary) << "at" << digits << 0 << 4;
    QTest::newRow("number, sentence at the end")
        << "txtNumber" << digits << 4 << int(QAccessible::SentenceBoundary) << "at" << digits << 0 << 4;
    QTest::newRow("number, line at the end")
        << "txtNumber" << digits << 4 << int(QAccessible::LineBoundary) << "at" << digits << 0 << 4;
    QTest::newRow("number, word at the start")
        << "txtNumber" << digits << 0 << int(QAccessible::WordBoundary) << "at" << digits << 0 << 4;
    QTest::newRow("number, character at the end")
        << "txtNumber" << digits << 4 << int(QAccessible::CharBoundary) << "at"
        << "" << 4 << 4;
    QTest::newRow("number, character before the end")
        << "txtNumber" << digits << 4 << int(QAccessible::CharBoundary) << "before"
        << "4" << 3 << 4;
    QTest::newRow("number, character after the start")
        << "txtNumber" << digits << 0 << int(QAccessible::CharBoundary) << "after"
        << "2" << 1 << 2;
    QTest::newRow("number, word after the last")
        << "txtNumber" << digits << 2 << int(QAccessible::WordBoundary) << "after"
        << "" << 4 << 4;
    QTest::newRow("number, word before the first")
        << "txtNumber" << digits << 2 << int(QAccessible::WordBoundary) << "before"
        << "" << 0 << 0;
    QTest::newRow("number, whole text")
        << "txtNumber" << digits << 4 << int(QAccessible::NoBoundary) << "at" << digits << 0 << 4;
    QTest::newRow("number, empty") << "txtNumber"
                                   << "" << 0 << int(QAccessible::WordBoundary) << "at"
                                   << "" << 0 << 0;
    QTest::newRow("number, past the end")
        << "txtNumber" << digits << 5 << int(QAccessible::WordBoundary) << "at"
        << "" << -1 << -1;

    // A prompt field: words and the space between them are pieces of their own.
    QTest::newRow("name, first word") << "txtName" << name << 1 << int(QAccessible::WordBoundary) << "at"
                                      << "Ann" << 0 << 3;
    QTest::newRow("name, the space") << "txtName" << name << 3 << int(QAccessible::WordBoundary) << "at"
                                     << " " << 3 << 4;
    QTest::newRow("name, last word at the end")
        << "txtName" << name << 7 << int(QAccessible::WordBoundary) << "at"
        << "Lee" << 4 << 7;
    QTest::newRow("name, before the last word")
        << "txtName" << name << 7 << int(QAccessible::WordBoundary) << "before"
        << " " << 3 << 4;
    QTest::newRow("name, after the first word")
        << "txtName" << name << 0 << int(QAccessible::WordBoundary) << "after"
        << " " << 3 << 4;
    QTest::newRow("name, line at the end")
        << "txtName" << name << 7 << int(QAccessible::LineBoundary) << "at" << name << 0 << 7;
    QTest::newRow("name, sentence in the middle")
        << "txtName" << name << 4 << int(QAccessible::SentenceBoundary) << "at" << name << 0 << 7;
    QTest::newRow("name, paragraph at the end")
        << "txtName" << name << 7 << int(QAccessible::ParagraphBoundary) << "at" << name << 0 << 7;

    // The hidden message field keeps Qt's own interface: sentences and paragraphs end before a line break.
    QTest::newRow("message, first sentence")
        << "txtMessage" << message << 3 << int(QAccessible::SentenceBoundary) << "at"
        << "Hello there. " << 0 << 13;
    QTest::newRow("message, second sentence")
        << "txtMessage" << message << 20 << int(QAccessible::SentenceBoundary) << "at"
        << "How are you?" << 13 << 25;
    QTest::newRow("message, first paragraph")
        << "txtMessage" << message << 0 << int(QAccessible::ParagraphBoundary) << "at"
        << "Hello there. How are you?" << 0 << 25;
    QTest::newRow("message, last paragraph at the end")
        << "txtMessage" << message << 34 << int(QAccessible::ParagraphBoundary) << "at"
        << "Line two" << 26 << 34;
    QTest::newRow("message, paragraph before the last")
        << "txtMessage" << message << 30 << int(QAccessible::ParagraphBoundary) << "before"
        << "Hello there. How are you?" << 0 << 25;
    QTest::newRow("message, last word at the end")
        << "txtMessage" << message << 34 << int(QAccessible::WordBoundary) << "at"
        << "two" << 31 << 34;
    QTest::newRow("message, character before the end")
        << "txtMessage" << message << 34 << int(QAccessible::CharBoundary) << "before"
        << "o" << 33 << 34;
}

void TestScreenReaderUse::textAtBeforeAndAfterAnOffset() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, kind);
    QFETCH(QString, side);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);
    QAccessibleTextInterface* reading =
        QAccessible::queryAccessibleInterface(field(name, text))->textInterface();
    QVERIFY(reading);
    QCOMPARE(reading->characterCount(), text.size());

    int gotStart = -2;
    int gotEnd = -2;
    QString got;
    if (side == QLatin1String("at"))
        got = reading->textAtOffset(offset, Kind(kind), &gotStart, &gotEnd);
    else if (side == QLatin1String("before"))
        got = reading->textBeforeOffset(offset, Kind(kind), &gotStart, &gotEnd);
    else
        got = reading->textAfterOffset(offset, Kind(kind), &gotStart, &gotEnd);

    QCOMPARE(got, piece);
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

void TestScreenReaderUse::everyOffsetAndKindAnswersInsideTheText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("number box") << "txtNumber"
                                << "123456789";
    QTest::newRow("number box, spaces") << "txtNumber"
                                        << "12 34 5";
    QTest::newRow("prompt field") << "txtName"
                                  << "Ann Lee";
    QTest::newRow("prompt field, punctuation") << "txtEmail"
                                               << "ann.lee@example.org, ok? ";
    QTest::newRow("message field") << "txtMessage"
                                   << "Hi!\n\nSee you. Bye\n";
    QTest::newRow("message field, accents")
        << "txtMessage" << QStringLiteral("Ren\u00e9e e\u0301t\u00e9 \U0001F600.");
}

// Every kind of piece at, before and after every offset from 0 to the length: each answer returns and is
// the text of a span inside the text, and the text runs leave no offset out. In the line edits the piece at
// an offset holds it, before and after lie on their side, and one run covers the whole field.
void TestScreenReaderUse::everyOffsetAndKindAnswersInsideTheText() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QAccessibleTextInterface* reading =
        QAccessible::queryAccessibleInterface(field(name, text))->textInterface();
    const bool lineEdit = name != QLatin1String("txtMessage");
    const int length = reading->characterCount();
    QCOMPARE(length, text.size());
    const Kind kinds[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                          QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                          QAccessible::LineBoundary,     QAccessible::NoBoundary};
    for (const Kind kind : kinds) {
        for (int offset = 0; offset <= length; ++offset) {
            const QString where = QStringLiteral("kind %1, offset %2").arg(int(kind)).arg(offset);
            int start = -2;
            int end = -2;
            const QString at = reading->textAtOffset(offset, kind, &start, &end);
            QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(where));
            QCOMPARE(at, text.mid(start, end - start));
            if (lineEdit && offset < length)
                QVERIFY2(start <= offset && offset < end, qPrintable(where));
            else if (lineEdit && kind != QAccessible::CharBoundary && length > 0)
                QVERIFY2(end == length && start < end, qPrintable(where));

            const QString before = reading->textBeforeOffset(offset, kind, &start, &end);
            QVERIFY2(0 <= start && start <= end && end <= (lineEdit ? offset : length), qPrintable(where));
            QCOMPARE(before, text.mid(start, end - start));

            const QString after = reading->textAfterOffset(offset, kind, &start, &end);
            QVERIFY2((lineEdit ? offset : 0) <= start && start <= end && end <= length, qPrintable(where));
            QCOMPARE(after, text.mid(start, end - start));

            // A run that ends where it starts makes a screen reader stop reading there.
            reading->attributes(offset, &start, &end);
            if (lineEdit)
                QVERIFY2(start == 0 && end == length, qPrintable(where));
            else if (length > 0)
                QVERIFY2(start < end && start <= offset && (offset < end || end == length),
                         qPrintable(where));
        }
    }
}

void TestScreenReaderUse::screensSayWhatTheyShowWhenTheyAppear_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("main") << "main"
                          << "txtNumber" << QStringList{"lblMsgOne", "lblMsgTwo", "Label1", "lblMsgFour"};
    QTest::newRow("about") << "about"
                           << "cmdOK" << QStringList{"Label1", "lblHomePage", "Label6", "Label5"};
    QTest::newRow("result") << "result"
                            << "cmdBack" << QStringList{"lblThoughtReading", "lblThoughtDesc"};
    QTest::newRow("exit") << "exit"
                          << "cmdClose" << QStringList{"Label2"};
}

// What the screen shows is the description of the control that holds the keyboard when it appears: a
// screen reader reads it with that control, and again on Where Am I. The window itself carries none, so
// that the window coming back after a message box does not read it once more.
void TestScreenReaderUse::screensSayWhatTheyShowWhenTheyAppear() {
    QFETCH(QString, screen);
    QFETCH(QString, focus);
    QFETCH(QStringList, lines);
    QWidget* window = fixture->bringUp(screen);
    if (auto* display = qobject_cast<frmDisplay*>(window))
        QCOMPARE(display->lblThoughtReading->text(), QStringLiteral("48"));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(node->text(QAccessible::Description), QString());
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Numivex v1.10"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    const QString description = focused->text(QAccessible::Description);
    // Each line of the screen, whole and in the order shown, each read as a sentence of its own.
    qsizetype from = 0;
    for (const QString& name : lines) {
        auto* label = window->findChild<QLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        const QString line = label->text().simplified();
        QVERIFY2(!line.isEmpty(), qPrintable(name));
        const qsizetype at = description.indexOf(line, from);
        QVERIFY2(at >= from, qPrintable(QStringLiteral("%1 in: %2").arg(line, description)));
        from = at + line.size();
        QVERIFY2(from == description.size() || description.at(from) == QLatin1Char('.') ||
                     line.endsWith(QLatin1Char('.')) || line.endsWith(QLatin1Char('!')),
                 qPrintable(description));
    }
}

// A screen reader keeps what it read of a hidden window; shown again, the window and its contents are new
// objects to it, read afresh.
void TestScreenReaderUse::aWindowShownAgainIsHandedOverAfresh() {
    frmNagScreen2* exitScreen = fixture->program->windows().nag2();
    exitScreen->hide();
    QPushButton* exit = exitScreen->cmdClose;
    const QAccessible::Id windowWhileHidden =
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(exitScreen));
    const QAccessible::Id buttonWhileHidden =
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(exit));
    QVERIFY(QAccessible::queryAccessibleInterface(exit)->state().invisible);

    exitScreen->show();

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(exitScreen);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(exit);
    QVERIFY(QAccessible::uniqueId(window) != windowWhileHidden);
    QVERIFY(QAccessible::uniqueId(button) != buttonWhileHidden);
    QVERIFY(!button->state().invisible);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Exit"));
}

void TestScreenReaderUse::thePromptGoesAfterTheFocusChangeIsTold_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("name") << "txtName";
    QTest::newRow("address") << "txtEmail";
    QTest::newRow("friend's name") << "txtFriendName";
    QTest::newRow("friend's address") << "txtFriendEmail";
}

// A text change told of a field that already has the focus makes a screen reader take the focus as having
// arrived silently. Qt tells screen readers of a focus change at the end of setFocus(), so the prompt must
// still be there when setFocus() returns, and go right after.
void TestScreenReaderUse::thePromptGoesAfterTheFocusChangeIsTold() {
    QFETCH(QString, name);
    QWidget* window = fixture->bringUp(QStringLiteral("exit"));
    auto* box = window->findChild<QLineEdit*>(name);
    const QString prompt = box->accessibleName();
    QCOMPARE(box->text(), prompt);

    box->setFocus(Qt::TabFocusReason);

    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->text(), prompt);
    QTRY_COMPARE(box->text(), QString());
}

void TestScreenReaderUse::keysTypedAtOnceLandInTheEmptiedField() {
    QWidget* window = fixture->bringUp(QStringLiteral("exit"));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtName"));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("Ann"));
    QCOMPARE(box->text(), QStringLiteral("Ann"));
}

void TestScreenReaderUse::theFocusShowsFromTheMomentAScreenAppears_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("focus");
    QTest::newRow("main") << "main"
                          << "txtNumber";
    QTest::newRow("result") << "result"
                            << "cmdBack";
    QTest::newRow("about") << "about"
                           << "cmdOK";
    QTest::newRow("exit") << "exit"
                          << "cmdClose";
}

// Without a key pressed yet, the focused control has a ring around it that stands out at least 3:1 against
// the colour around it and against the control's own face, on each side.
void TestScreenReaderUse::theFocusShowsFromTheMomentAScreenAppears() {
    QFETCH(QString, screen);
    QFETCH(QString, focus);
    QWidget* window = fixture->bringUp(screen);
    QWidget* focused = window->findChild<QWidget*>(focus);
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QTRY_VERIFY(window->findChild<QWidget*>(QStringLiteral("focusRing")) &&
                window->findChild<QWidget*>(QStringLiteral("focusRing"))->isVisible());
    const QColor face = focused->palette().color(focused->backgroundRole());

    const QImage shot = window->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    const QRect control(focused->mapTo(window, QPoint(0, 0)), focused->size());
    const auto pixel = [&shot, scale](QPoint at) {
        return shot.pixelColor(QPoint(int(at.x() * scale), int(at.y() * scale)));
    };
    // The middle of each side, stepping outwards.
    const struct {
        QPoint from;
        QPoint step;
    } sides[] = {
        {QPoint(control.center().x(), control.top()), QPoint(0, -1)},
        {QPoint(control.center().x(), control.bottom()), QPoint(0, 1)},
        {QPoint(control.left(), control.center().y()), QPoint(-1, 0)},
        {QPoint(control.right(), control.center().y()), QPoint(1, 0)},
    };
    const QRect inside = window->rect();
    for (const auto& side : sides) {
        // What lies around the ring: a few pixels beyond it, inside the window.
        int beyond = 8;
        while (beyond > 4 && !inside.contains(side.from + side.step * beyond))
            --beyond;
        if (beyond == 4)
            continue; // the control reaches the window's edge here
        const QColor around = pixel(side.from + side.step * beyond);
        double againstAround = 1;
        double againstFace = 1;
        for (int distance = 1; distance <= 4; ++distance) {
            const QColor ring = pixel(side.from + side.step * distance);
            againstAround = std::max(againstAround, contrast(ring, around));
            againstFace = std::max(againstFace, contrast(ring, face));
        }
        const QByteArray where = QStringLiteral("side stepping (%1, %2): around %3, face %4")
                                     .arg(side.step.x())
                                     .arg(side.step.y())
                                     .arg(around.name(), face.name())
                                     .toLatin1();
        QVERIFY2(againstAround >= 3, where.constData());
        QVERIFY2(againstFace >= 3, where.constData());
    }
}

void TestScreenReaderUse::theWholeRingIsInsideTheWindow_data() {
    QTest::addColumn<QString>("screen");
    for (const char* screen : {"main", "result", "about", "exit"})
        QTest::newRow(screen) << screen;
}

// Each control that Tab reaches, given the focus: its ring lies inside the window with a pixel to spare, and
// around all of the control that the window leaves room around.
void TestScreenReaderUse::theWholeRingIsInsideTheWindow() {
    QFETCH(QString, screen);
    QWidget* window = fixture->bringUp(screen);
    const QRect room = window->rect().adjusted(1, 1, -1, -1);
    int controls = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(window) ||
            !control->isEnabled() || control->visibleRegion().isEmpty())
            continue;
        ++controls;
        control->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        auto* ring = window->findChild<QWidget*>(QStringLiteral("focusRing"));
        QVERIFY(ring);
        const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
        const QByteArray where = QStringLiteral("%1: ring (%2, %3) to (%4, %5) in %6 x %7")
                                     .arg(control->objectName())
                                     .arg(ring->geometry().left())
                                     .arg(ring->geometry().top())
                                     .arg(ring->geometry().right())
                                     .arg(ring->geometry().bottom())
                                     .arg(window->width())
                                     .arg(window->height())
                                     .toLatin1();
        QTRY_VERIFY2(ring->isVisible() && ring->geometry().intersects(place), where.constData());
        QVERIFY2(room.contains(ring->geometry()), where.constData());
        QVERIFY2(ring->geometry().contains(place.intersected(room)), where.constData());
    }
    QVERIFY(controls > 0);
}

QTEST_MAIN(TestScreenReaderUse)
#include "tst_screen_reader_use.moc"
