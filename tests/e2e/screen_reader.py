"""What a screen reader finds in the running program, read through the accessibility bus: each window a frame
or dialog named by its title, every control named, the clickable labels as links whose action opens their
page as a click does, only the offer in front showing, and the about screen and message boxes modal."""

import tempfile

import pyatspi

from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, activate_window, close_by_keyboard,
                             descendants, focused, message_box, run_check, showing_frame_with, wait_until, xdotool)

CAPTION = "Numivex v1.10"
# Roles a user acts on; each needs a name that says what it is.
INTERACTIVE = {"push button", "check box", "radio button", "text", "menu item", "link", "combo box",
               "spin button", "slider", "scroll bar"}


def has(node, state):
    return node.getState().contains(state)


def check_window(frame, role, what):
    if frame.getRoleName() != role or frame.name != CAPTION:
        raise CheckFailed(f"{what} is a {frame.getRoleName()} named '{frame.name}', not a {role} named "
                          f"'{CAPTION}'")
    unnamed = [node.getRoleName() for node in descendants(frame)
               if node.getRoleName() in INTERACTIVE and not node.name.strip()]
    if unnamed:
        raise CheckFailed(f"{what} has controls without a name: {unnamed}")


def links(frame):
    return [node for node in descendants(frame) if node.getRoleName() == "link"]


def press_link(frame, name):
    """Runs a link's default action, as a screen reader's activate command does."""
    for node in links(frame):
        if node.name == name:
            action = node.queryAction()
            if action.nActions < 1:
                raise CheckFailed(f"the link '{name}' has no action")
            action.doAction(0)
            return
    raise CheckFailed(f"no link named '{name}'")


def main(executable, base):
    def page(key):
        return f"{base}/numivex-free/ssd.php?page={key}"

    site = base[len("http://"):]
    with tempfile.TemporaryDirectory() as folder:
        browser = BrowserStandIn(folder)
        program = RunningProgram(executable, environment=browser.environment())
        try:
            main_screen = showing_frame_with(program, "text", "Nine-digit number")
            check_window(main_screen, "frame", "the main screen")

            # The clickable labels are links; of the two offers lying on one another only the front one shows.
            names = [node.name for node in links(main_screen)]
            banner = [name for name in names if site in name]
            blurb = [name for name in names if name.startswith("Know what is on your mind.")]
            offers = [node for node in links(main_screen) if node.name.startswith(("Co-brand", "Home Business"))]
            if len(banner) != 1 or len(blurb) != 1 or len(offers) != 2:
                raise CheckFailed(f"the main screen's links are {names}")
            showing = [node.name for node in offers if has(node, pyatspi.STATE_SHOWING)]
            if len(showing) != 1:
                raise CheckFailed(f"the offers reported showing: {showing}")
            if any(has(node, pyatspi.STATE_FOCUSABLE) for node in links(main_screen)):
                raise CheckFailed("a link on the main screen takes the keyboard focus")

            press_link(main_screen, banner[0])
            browser.expect([page("home-page")], "the banner's action")
            press_link(main_screen, blurb[0])
            browser.expect([page("fully-branded")], "the product blurb's action")
            press_link(main_screen, showing[0])
            front_page = page("co-brand") if showing[0].startswith("Co-brand") else page("fully-branded")
            browser.expect([front_page], "the front offer's action")

            # A message box is modal, named by the title, with a named button.
            activate_window(CAPTION)
            number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
            wait_until("the keyboard in the number box", lambda: focused(number_box))
            xdotool("key", "Return")
            box = message_box(program, "Please Enter Number !")
            if not has(box, pyatspi.STATE_MODAL) or box.name != "Numivex":
                raise CheckFailed(f"the message box is '{box.name}', modal: {has(box, pyatspi.STATE_MODAL)}")
            ok = RunningProgram.find(box, "push button", "OK")
            if ok is None:
                raise CheckFailed("the message box has no button named OK")
            wait_until("OK to have the focus", lambda: focused(ok))
            xdotool("key", "Return")
            wait_until("the message box to close", lambda: len(program.showing_frames()) == 1)

            # The about screen: a modal dialog with two links; its action leaves it open.
            activate_window(CAPTION)
            xdotool("key", "alt+h", "a")
            about = showing_frame_with(program, "link", "Click here for more details")
            check_window(about, "dialog", "the about screen")
            if not has(about, pyatspi.STATE_MODAL):
                raise CheckFailed("the about screen does not say it is modal")
            press_link(about, "Click here for more details")
            browser.expect([page("fully-branded")], "the about screen's details link")
            press_link(about, f"Click here to visit {site}")
            browser.expect([page("home-page")], "the about screen's home page link")
            if RunningProgram.find(about, "push button", "OK") is None:
                raise CheckFailed("the about screen closed on a link's action")
            xdotool("key", "Escape")
            wait_until("the about screen to close", lambda: len(program.showing_frames()) == 1)

            # The exit screen: a frame named by its title like the others, its link pressed by its action.
            activate_window(CAPTION)
            wait_until("the keyboard back in the number box", lambda: focused(number_box))
            exit_screen = close_by_keyboard(program, "push button", "Refer A Friend Now")
            check_window(exit_screen, "frame", "the exit screen")
            press_link(exit_screen, "Click Here To Visit Vellumor Softwares")
            browser.expect([page("vellumorsoftwares")], "the exit screen's link")
            # The check box that opens the site is a link too, and stays unticked.
            press_link(exit_screen, f"Visit {site} now!")
            browser.expect([page("home-page")], "the exit screen's site link")
            print("end-to-end: windows, controls and links read as what they are; only the front offer shows")
        finally:
            program.stop()


if __name__ == "__main__":
    run_check(main)
