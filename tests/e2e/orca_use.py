"""The program as a blind user meets it: Orca running, what it says captured, the program driven by keyboard.
Each screen says what it is when it appears, Orca's own keys (keypad Enter: Where Am I) never press the
program's buttons, word navigation does not hang a field, a window shown again is not empty to Orca's flat
review, empty prompt fields are read out, and a field is read with its whole text."""

import pyatspi

from numivex_desktop import (CheckFailed, RunningProgram, activate_window, descendants, focused, run_check,
                             settled_keyboard, showing_frame_with, wait_until, xdotool)
from screen_reader_session import SPEECH_WAIT, ScreenReader, words

CAPTION = "Numivex v1.10"
READING = "Of a dressing room, private place, health, remote news"


def label_text(frame, wanted):
    for node in descendants(frame):
        if node.getRoleName() == "label" and wanted in node.name:
            return node.name
    raise CheckFailed(f"no label holding '{wanted}'")


def responsive(program, frame):
    """Whether the program still answers the accessibility bus (a hung program does not)."""
    try:
        return frame.name == CAPTION and program.process.poll() is None
    except Exception:
        return False


def away_and_back():
    """Takes the keyboard from the program's window and gives it back, as a user switching desktops does: the
    screen reader hears the window become active again."""
    window = settled_keyboard()
    xdotool("set_desktop", "1")
    wait_until("another desktop", lambda: settled_keyboard() != window)
    xdotool("set_desktop", "0")
    activate_window(CAPTION)


def message_box_showing(program):
    return any(frame.name == "Numivex" for frame in program.showing_frames())


def main(executable, _base):
    reader = ScreenReader()
    program = None
    try:
        reader.set_mark()
        program = RunningProgram(executable)
        main_screen = showing_frame_with(program, "text", "Nine-digit number", SPEECH_WAIT)
        number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
        activate_window(CAPTION)
        wait_until("the keyboard in the number box", lambda: focused(number_box), SPEECH_WAIT)
        reader.wait_for_speech("Numivex v1.10 frame. Nine-digit number text.", "the main screen appearing",
                               again=away_and_back)

        # Enter with an empty box: the message box is read as an alert.
        reader.set_mark()
        xdotool("key", "Return")
        reader.wait_for_speech("alert Numivex. Please Enter Number ! OK push button.", "the empty-box message")
        reader.set_mark()
        xdotool("key", "Return")
        wait_until("the message box to close", lambda: not message_box_showing(program), SPEECH_WAIT)
        reader.wait_for_speech("Nine-digit number text", "the number box after the message")

        # Orca's Where Am I is Orca's: it reads the box, and Find Out does not run (it would say the box is
        # empty).
        reader.set_mark()
        xdotool("key", "KP_Enter")
        wait_until("Where Am I or a message box",
                   lambda: message_box_showing(program) or
                   words("Nine-digit number text") in words(reader.since_mark()), SPEECH_WAIT)
        if message_box_showing(program):
            raise CheckFailed("keypad Enter, Orca's Where Am I, ran Find Out on the main screen")

        # Word by word through a field: the program must go on answering.
        reader.set_mark()
        xdotool("type", "--delay", "50", "1234")
        wait_until("the digits typed", lambda: number_box.queryText().characterCount == 4, SPEECH_WAIT)
        # Orca reads a word when it knows the caret moved by a word: it must be done with the typing first.
        reader.wait_for_speech("1 2 3 4", "the digits echoed")
        reader.set_mark()
        xdotool("key", "ctrl+Left")
        # Orca reads the word, or on a busy machine (the key reaching it late) the character, at the caret.
        reader.wait_for_speech("1", "the caret's new place")
        wait_until("the program to answer after Ctrl+Left",
                   lambda: number_box.queryText().caretOffset == 0 and responsive(program, main_screen),
                   SPEECH_WAIT)
        # What Orca may ask of any field, whatever its timing: the word and sentence at the end of the text.
        text = number_box.queryText()
        for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                         pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_LINE_START):
            got = tuple(text.getTextAtOffset(4, boundary))
            if got != ("1234", 0, 4):
                raise CheckFailed(f"the text at the end of '1234' (boundary {boundary}) is {got}")
        xdotool("key", "End")
        xdotool("type", "--delay", "50", "56789")
        wait_until("nine digits typed", lambda: number_box.queryText().characterCount == 9, SPEECH_WAIT)

        # The result screen reads out the reading; Back keeps the keyboard.
        reader.set_mark()
        xdotool("key", "Return")
        result = showing_frame_with(program, "push button", "Back", SPEECH_WAIT)
        back = RunningProgram.find(result, "push button", "Back")
        wait_until("the keyboard on Back", lambda: focused(back), SPEECH_WAIT)
        reader.wait_for_speech("48", "the reading's number")
        reader.wait_for_speech(READING, "the reading")
        reader.wait_for_speech("Back push button", "Back holding the keyboard")

        # Back: the number box is read with its whole text, and the main screen shown again is all there
        # for the flat review (the line above the box).
        reader.set_mark()
        xdotool("key", "Return")
        main_screen = showing_frame_with(program, "text", "Nine-digit number", SPEECH_WAIT)
        number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
        wait_until("the keyboard back in the number box", lambda: focused(number_box), SPEECH_WAIT)
        reader.wait_for_speech("Nine-digit number text 123456789", "the number box after Back")
        reader.set_mark()
        xdotool("key", "KP_Home")
        reader.wait_for_speech("Enter A Nine digit number", "the flat review of the main screen shown again")

        # The exit screen says what it is; its contents show to the flat review; Where Am I leaves it open.
        reader.set_mark()
        xdotool("key", "alt+e")
        exit_screen = showing_frame_with(program, "push button", "Refer A Friend Now", SPEECH_WAIT)
        exit_button = RunningProgram.find(exit_screen, "push button", "Exit")
        wait_until("the keyboard on Exit", lambda: focused(exit_button), SPEECH_WAIT)
        support = label_text(exit_screen, "regularly")
        reader.wait_for_speech(support, "the exit screen's support message")
        reader.wait_for_speech("Exit push button", "Exit holding the keyboard")
        reader.set_mark()
        xdotool("key", "KP_Up")
        reader.wait_for_speech("Exit", "the flat review of the exit screen shown again")
        if words(reader.since_mark()).startswith("blank"):
            raise CheckFailed(f"the flat review found the exit screen empty: {reader.since_mark()!r}")
        reader.set_mark()
        xdotool("key", "KP_Enter")
        wait_until("Where Am I or the end of the program",
                   lambda: program.process.poll() is not None or
                   words("Exit push button") in words(reader.since_mark()), SPEECH_WAIT)
        if program.process.poll() is not None:
            raise CheckFailed("keypad Enter, Orca's Where Am I, pressed Exit and ended the program")

        # The empty prompt fields are read out by name and role as the keyboard reaches them.
        for key, name in [("Tab Tab Tab", "Your Name"), ("Tab Tab", "Your Email Address"),
                          ("Tab", "Friend's Email Address"), ("Tab", "Friend's Name")]:
            field = RunningProgram.find(exit_screen, "text", name)
            reader.set_mark()
            xdotool("key", "--delay", "100", *key.split())
            wait_until(f"the keyboard in '{name}'", lambda: focused(field), SPEECH_WAIT)
            reader.wait_for_speech(f"{name} text", f"the empty field '{name}'")

        # A field holding a text is read with all of it.
        name_field = RunningProgram.find(exit_screen, "text", "Your Name")
        activate_window(CAPTION)
        xdotool("key", "--delay", "100", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        wait_until("the keyboard back in 'Your Name'", lambda: focused(name_field), SPEECH_WAIT)
        reader.set_mark()
        xdotool("type", "--delay", "50", "Ann Lee")
        wait_until("the name typed", lambda: name_field.queryText().getText(0, -1) == "Ann Lee", SPEECH_WAIT)
        # Orca drops a focus change it hears of only after a later one: each step waits for its speech.
        reader.wait_for_speech("L e e", "the name echoed",
                               again=lambda: xdotool("key", "BackSpace", "BackSpace", "BackSpace", "L", "e", "e"))
        reader.set_mark()
        xdotool("key", "Tab")
        wait_until("the keyboard to leave 'Your Name'", lambda: not focused(name_field), SPEECH_WAIT)
        reader.wait_for_speech("Refer A Friend Now push button", "the button after the name")
        reader.set_mark()
        xdotool("key", "shift+Tab")
        wait_until("the keyboard back in 'Your Name'", lambda: focused(name_field), SPEECH_WAIT)
        reader.wait_for_speech("Your Name text Ann Lee", "the field holding 'Ann Lee'")
        if not reader.debug_mentions("KP_Enter"):
            raise CheckFailed("Orca's debug file does not show keypad Enter reaching Orca")
        print("end-to-end: Orca reads every screen, its own keys stay its own, the fields read whole")
    finally:
        if program is not None:
            program.stop()
        reader.stop()


if __name__ == "__main__":
    run_check(main)
