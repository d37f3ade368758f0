"""The program as a blind user meets it: Orca running, what it says captured, the program driven by keyboard.
Each screen says what it is when it appears, and again on Where Am I and Say All (a message box, its question,
on Where Am I); Orca's own keys (keypad Enter: Where Am I) never press the program's buttons; word navigation
does not hang a field; a window shown again is not empty to Orca's flat review; leaving the menus by Esc gives
the keyboard back, and F10 opens File; the about screen reads its links; empty prompt fields are read out, a
field is read with its whole text, the hidden message field never takes the keyboard, each submission message
leads to the field to correct, and the check box that opens the site says that it did."""

import pyatspi

import tempfile

from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, activate_window, descendants, focused,
                             focused_control, message_box, run_check, settled_keyboard, showing_frame_with, wait_until,
                             xdotool)
from screen_reader_session import SPEECH_WAIT, ScreenReader, words

CAPTION = "Numivex v1.10"
READING = "Of a dressing room, private place, health, remote news"
# The first entry of each menu of the main screen.
MENU_ENTRIES = ("Find Out What is on My Mind?", "Online Help")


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


def access_key(reader, letter):
    """Alt and a letter as a person types them: Alt held until the screen reader has heard it, then the letter.
    At machine speed, Qt's accessibility bridge hands the program Alt only after the screen reader answered,
    while Qt's shortcuts take Alt+letter at once: the menu opens, and then the late Alt shuts it again."""
    start = len(reader.spoken())
    xdotool("keydown", "alt")
    try:
        wait_until("the screen reader to hear Alt", lambda: "alt" in words(reader.spoken()[start:]), SPEECH_WAIT)
        xdotool("key", letter)
    finally:
        xdotool("keyup", "alt")


def menu_open(program, frame, item):
    """Whether the menu holding the entry named item shows."""
    return item in program.names(frame, "menu item")


def menus_closed(program, frame):
    """Whether no menu shows (the bar's own entries are menu items too)."""
    return not any(program.names(frame, "menu item").count(entry) for entry in MENU_ENTRIES)


def main(executable, base):
    with tempfile.TemporaryDirectory() as folder:
        check(executable, base, BrowserStandIn(folder))


def check(executable, base, browser):
    site = base[len("http://"):]
    reader = ScreenReader()
    program = None
    try:
        reader.set_mark()
        program = RunningProgram(executable, environment=browser.environment())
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
        # Where Am I on the box's button says the message again, and leaves the box open.
        reader.set_mark()
        xdotool("key", "KP_Enter")
        reader.wait_for_speech("OK push button. Please Enter Number !", "Where Am I on the message box")
        if not message_box_showing(program):
            raise CheckFailed("keypad Enter, Orca's Where Am I, closed the message box")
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
        reader.wait_for_speech("Close your eyes and take a deep breath. Think of nine numbers. "
                               "Enter A Nine digit number.", "Where Am I reading the main screen's instructions")

        # Word by word through a field: the program must go on answering.
        reader.set_mark()
        xdotool("type", "--delay", "50", "1234")
        wait_until("the digits typed", lambda: number_box.queryText().characterCount == 4, SPEECH_WAIT)
        # Orca reads a word when it knows the caret moved by a word: it must be done with the typing first.
        reader.wait_for_speech("1 2 3 4", "the digits echoed")
        reader.set_mark()
        xdotool("key", "ctrl+Left")
        # Orca reads the word, or on a busy machine (the key reaching it late) the character, at the caret.
        reader.wait_for_speech("1", "the caret's new place",
                               again=lambda: xdotool("key", "--delay", "200", "End", "ctrl+Left"))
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

        # Where Am I, and Say All, read the reading again without moving the keyboard or pressing Back.
        for key, command in [("KP_Enter", "Where Am I"), ("KP_Add", "Say All")]:
            reader.set_mark()
            xdotool("key", key)
            reader.wait_for_speech(READING, f"{command} on the result screen")
            if not focused(back) or program.process.poll() is not None:
                raise CheckFailed(f"{command} on the result screen moved the keyboard or pressed Back")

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

        # The menus by keyboard: each is read as it opens, and leaving them by Esc, however they were opened,
        # gives the keyboard back to the number box, which Orca reads; a typed digit lands there.
        xdotool("key", "ctrl+a", "BackSpace")
        wait_until("the number box emptied", lambda: number_box.queryText().characterCount == 0, SPEECH_WAIT)
        for key, menu, item in [("f", "File", "Find Out What is on My Mind?"), ("Escape", None, None),
                                ("h", "Help", "Online Help"), ("Escape", None, None)]:
            reader.set_mark()
            if menu:
                access_key(reader, key)
            else:
                xdotool("key", key)
            if menu:
                wait_until(f"the {menu} menu open by {key}", lambda: menu_open(program, main_screen, item),
                           SPEECH_WAIT)
                reader.wait_for_speech(item, f"the {menu} menu's first entry as it opens")
            else:
                wait_until(f"the menu closed by {key}", lambda: menus_closed(program, main_screen), SPEECH_WAIT)
        reader.set_mark()
        xdotool("key", "Escape")
        wait_until("the keyboard back in the number box after the menus", lambda: focused(number_box),
                   SPEECH_WAIT)
        reader.wait_for_speech("Nine-digit number text", "the number box after the menus")
        xdotool("type", "7")
        wait_until("a digit typed after the menus", lambda: number_box.queryText().getText(0, -1) == "7",
                   SPEECH_WAIT)
        # F10 opens the first menu, as on other desktops.
        reader.set_mark()
        xdotool("key", "F10")
        wait_until("the File menu open by F10", lambda: menu_open(program, main_screen, "Find Out What is on My Mind?"),
                   SPEECH_WAIT)
        reader.wait_for_speech("Find Out What is on My Mind?", "the File menu opened by F10")
        xdotool("key", "Escape")
        wait_until("the menu closed", lambda: menus_closed(program, main_screen), SPEECH_WAIT)
        xdotool("key", "Escape")
        wait_until("the keyboard back in the number box after F10", lambda: focused(number_box), SPEECH_WAIT)

        # The about screen reads its two links with the rest of its text as it opens.
        reader.set_mark()
        access_key(reader, "h")
        wait_until("the Help menu open", lambda: menu_open(program, main_screen, "About Software"), SPEECH_WAIT)
        xdotool("key", "a")
        about = showing_frame_with(program, "push button", "OK", SPEECH_WAIT)
        reader.wait_for_speech(f"Click here to visit {site}", "the about screen's first link as it opens")
        reader.wait_for_speech("Click here for more details", "the about screen's second link as it opens")
        # Where Am I reads the about screen's text again, and leaves it open.
        reader.set_mark()
        xdotool("key", "KP_Enter")
        # OK's access key comes between its name and the screen's text.
        reader.wait_for_speech("OK push button. Alt+O. Numivex tells you what is going on in your mind",
                               "Where Am I on the about screen")
        reader.wait_for_speech("Click here for more details", "the about screen's second link on Where Am I")
        if about not in program.showing_frames():
            raise CheckFailed("keypad Enter, Orca's Where Am I, closed the about screen")
        xdotool("key", "Escape")
        wait_until("the about screen closed", lambda: about not in program.showing_frames(), SPEECH_WAIT)
        wait_until("the keyboard back in the number box after the about screen", lambda: focused(number_box),
                   SPEECH_WAIT)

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
        reader.wait_for_speech(support, "Where Am I on the exit screen")
        reader.set_mark()
        xdotool("key", "KP_Add")
        reader.wait_for_speech(support, "Say All on the exit screen")
        if not focused(exit_button) or program.process.poll() is not None:
            raise CheckFailed("Say All on the exit screen moved the keyboard or pressed Exit")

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

        # Each submission message leaves the keyboard in the field to correct, and Orca says that field; the
        # support message is not read again as the screen comes back after the message.
        def submission_message(text, field_name):
            reader.set_mark()
            xdotool("key", "alt+n")
            message_box(program, text, SPEECH_WAIT)
            reader.wait_for_speech(text, f"the message '{text}'")
            reader.set_mark()
            xdotool("key", "Return")
            field = RunningProgram.find(exit_screen, "text", field_name)
            wait_until(f"the keyboard in '{field_name}' after '{text}'", lambda: focused(field), SPEECH_WAIT)
            reader.wait_for_speech(f"{field_name} text", f"'{field_name}' after the message '{text}'")
            if words(support) in words(reader.since_mark()):
                raise CheckFailed(f"the support message was read again after '{text}'")
            return field

        def type_into(field, text):
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "50", text)
            wait_until(f"'{text}' typed", lambda: field.queryText().getText(0, -1) == text, SPEECH_WAIT)

        proper = "Please Enter Proper Email Address"
        type_into(submission_message(proper, "Your Email Address"), "me@example.org")
        type_into(submission_message(proper, "Friend's Email Address"), "me@example.org")
        type_into(submission_message("Please Enter Distinct Email Addresses", "Friend's Email Address"),
                  "ann@example.net")
        type_into(submission_message("Please Enter Your Friend's Name", "Friend's Name"), "Bo")
        xdotool("key", "alt+n")
        browser.expect([f"{base}/numivex-free/ssd.php?page=vxms-refer-a-friend&taf1=Ann%20Lee"
                        f"&taf2=me%40example.org&taf3=Your%20Message%0D%0A&taf4=Bo&taf5=ann%40example.net"
                        f"&taf6=http%3A%2F%2F{site}%2Fnumivex-free%2F"], "the referral sent")
        xdotool("key", "--delay", "100", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        wait_until("the keyboard back in 'Your Name'", lambda: focused(name_field), SPEECH_WAIT)
        xdotool("key", "ctrl+a", "BackSpace")
        wait_until("the name emptied", lambda: name_field.queryText().characterCount == 0, SPEECH_WAIT)
        submission_message("Please Enter Your Name", "Your Name")

        # The check box is a link that says it opened the site.
        link_name = f"Visit {site} now!"
        link = RunningProgram.find(exit_screen, "link", link_name)
        reader.set_mark()
        xdotool("key", "--delay", "100", "shift+Tab", "shift+Tab")
        wait_until("the keyboard on the site link", lambda: link is not None and focused(link), SPEECH_WAIT)
        reader.wait_for_speech(f"{link_name} link", "the site link")
        reader.set_mark()
        xdotool("key", "space")
        browser.expect([f"{base}/numivex-free/ssd.php?page=home-page"], "the site link")
        reader.wait_for_speech(f"Opening {site} in your web browser", "the site link followed")

        # Round the screen both ways: every stop but the hidden message field, which never takes the keyboard.
        for key in ("Tab", "shift+Tab"):
            visited = []
            for _ in range(9):
                before = focused_control(exit_screen).name
                xdotool("key", key)
                now = wait_until(f"the keyboard to move on from '{before}' by {key}",
                                 lambda: (lambda node: node if node is not None and node.name != before else None)(
                                     focused_control(exit_screen)), SPEECH_WAIT)
                visited.append(now.name)
                if now.name == "Your Message":
                    raise CheckFailed(f"{key} gave the hidden message field the keyboard: {visited}")
            if "Friend's Name" not in visited or "Exit" not in visited:
                raise CheckFailed(f"{key} went round {visited}")
        if not reader.debug_mentions("KP_Enter"):
            raise CheckFailed("Orca's debug file does not show keypad Enter reaching Orca")
        print("end-to-end: Orca reads every screen, its own keys stay its own, the fields read whole")
    finally:
        if program is not None:
            program.stop()
        reader.stop()


if __name__ == "__main__":
    run_check(main)
