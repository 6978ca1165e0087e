#!/usr/bin/env python3
"""The window driver against the form gallery (every kind of control of the forms, and a modal
dialog over it) in a Wine desktop of its own; leaves screenshots of the gallery and of the
dialog over it in the working folder.

Run by CTest: window_driver_test.py <build folder> <form_gallery.exe>
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import DriverError, WineDesktop  # noqa: E402

BUILD, GALLERY = (sys.argv[1:3] if len(sys.argv) >= 3 else (None, None))
del sys.argv[1:3]

MAIN = {"class": "TGallery", "title": "Form gallery"}
DIALOG = {"class": "TGalleryDialog"}
STATUS = {"id": 127}
HOVER = {"id": 128}


def image_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.split())


class WindowDriverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = WineDesktop(BUILD, "gallery")
        cls.program = cls.desktop.start(GALLERY, log=os.path.abspath("form_gallery.out"))
        cls.driver = cls.desktop.driver()
        cls.driver.wait_window(MAIN)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop(cls.program, MAIN)

    def status(self):
        return self.driver.text(MAIN, STATUS)

    def wait_status(self, text):
        try:
            self.driver.wait_until(lambda: self.status() == text, "the status %r" % text)
        except DriverError as error:
            raise DriverError("%s; it says %r" % (error, self.status())) from None

    def test_reads_texts_and_states(self):
        d = self.driver
        self.assertEqual(d.text(MAIN), "Form gallery")
        self.assertEqual(d.text(MAIN, {"text": "Account used for updates: "}), "Account used for updates: ")
        self.assertEqual(d.text(MAIN, {"cclass": "Edit", "index": 1}), "secret")  # a password edit reads plainly
        self.assertEqual(d.state(MAIN, {"text": "Run on startup"})["checked"], 1)
        self.assertEqual(d.state(MAIN, {"text": "View &Readme"})["checked"], 0)
        hint = {"text": "Only for address detection that does not work otherwise."}
        self.assertEqual(d.state(MAIN, hint)["enabled"], 0)
        ids = [line.split()[0] for line in d.controls(MAIN)]
        self.assertIn("1", ids)  # the default button
        self.assertIn("2", ids)  # the cancel button
        self.assertTrue(any('TGallery "Form gallery"' in line for line in d.windows()))

    def test_clicks_with_the_button_message_and_with_the_mouse(self):
        d = self.driver
        readme = {"text": "View &Readme"}
        for checked in (1, 0):
            d.click(MAIN, readme)
            d.wait_until(lambda: d.state(MAIN, readme)["checked"] == checked, "the box ticked %d" % checked)
        for status in ("startup: off", "startup: on"):
            d.click(MAIN, {"text": "Run on startup"}, mouse=True)
            self.wait_status(status)
        hint = {"text": "Only for address detection that does not work otherwise."}
        for enabled in (1, 0):
            d.click(MAIN, {"text": "Connect via HTTP Proxy"}, mouse=True)
            d.wait_until(lambda: d.state(MAIN, hint)["enabled"] == enabled, "the help enabled %d" % enabled)
        d.click(MAIN, {"text": "click here"}, mouse=True)
        self.wait_status("link")

    def test_types_and_presses_keys(self):
        d = self.driver
        edit = {"cclass": "Edit", "index": 0}
        d.set_text(MAIN, edit, "")
        d.type(MAIN, edit, "Me@Example.org")
        self.wait_status("edit: Me@Example.org")
        self.assertEqual(d.state(MAIN, edit)["focused"], 1)
        # Digits only, five at most; the backspace after them shows that all of them have arrived.
        numbers = {"cclass": "Edit", "index": 2}
        d.set_text(MAIN, numbers, "")
        d.type(MAIN, numbers, "12ab345678")
        d.keys(MAIN, "Back")
        d.wait_until(lambda: d.text(MAIN, numbers) == "1234", "the digits kept")
        d.keys(MAIN, "Alt+C")
        self.wait_status("cancel")
        d.type(MAIN, edit, "x")
        d.keys(MAIN, "Enter")  # from an edit, Enter presses the default button
        self.wait_status("ok")
        d.set_text(MAIN, edit, "me@example.org")
        d.set_text(MAIN, numbers, "8080")

    def test_list_view_rows_and_their_ticks(self):
        d = self.driver
        rows = {"cclass": "SysListView32"}
        self.assertEqual(d.rows(MAIN, rows),
                         [(False, "home.example.org"), (True, "office"), (False, "spare.example.org")])
        d.check_row(MAIN, rows, 2, True)
        d.check_row(MAIN, rows, 1, False)
        self.assertEqual([checked for checked, _ in d.rows(MAIN, rows)], [False, False, True])
        d.check_row(MAIN, rows, 2, False)
        d.check_row(MAIN, rows, 1, True)

    def test_popup_menu(self):
        d = self.driver
        d.right_click(MAIN, {"text": "me@example.org", "cclass": "PellarLabel"})
        try:
            d.wait_until(lambda: d.run("menu", check=False).stdout != "", "the menu")
            self.assertEqual(d.menu(), [(True, "&Copy IP To Clipboard"), (False, "-"), (False, "Clear")])
            with self.assertRaises(DriverError):
                d.choose_menu("Clear")  # disabled
            d.choose_menu("&Copy IP To Clipboard")
            self.wait_status("menu: copy")
        finally:
            if d.run("menu", check=False).returncode == 0:
                d.keys(MAIN, "Escape")

    def test_modal_dialog_over_its_owner(self):
        d = self.driver
        d.click(MAIN, {"text": "&Dialog..."})
        d.wait_window(DIALOG)
        self.assertEqual(d.state(MAIN)["enabled"], 0)
        ok = {"text": "&Ok"}
        self.assertEqual(d.state(DIALOG, ok)["enabled"], 0)
        d.type(DIALOG, {"cclass": "Edit", "index": 0}, "me@example.org")
        d.type(DIALOG, {"cclass": "Edit", "index": 1}, "secret")
        d.wait_until(lambda: d.state(DIALOG, ok)["enabled"] == 1, "OK enabled")
        shot = self.desktop.screenshot(os.path.abspath("gallery_dialog.png"))
        self.assertEqual(image_size(shot), (1024, 768))
        d.keys(DIALOG, "Enter")
        d.wait_gone(DIALOG)
        self.wait_status("dialog: 1 me@example.org")
        self.assertEqual(d.state(MAIN)["enabled"], 1)
        # Escape cancels; the close box too.
        for close in (lambda: d.keys(DIALOG, "Escape"), lambda: d.close(DIALOG)):
            d.click(MAIN, {"text": "&Dialog..."})
            d.wait_window(DIALOG)
            close()
            d.wait_gone(DIALOG)
            self.wait_status("dialog: 2 ")

    def test_screenshot_of_the_gallery(self):
        d = self.driver
        d.hover(MAIN, STATUS)
        d.set_text(MAIN, STATUS, "ready")
        # The link underlined under the mouse, with its tooltip.
        d.hover(MAIN, {"text": "click here"})
        d.wait_until(lambda: d.text(MAIN, HOVER) == "over the link", "the link entered")
        d.wait_until(lambda: any('tooltips_class32 "Click to open the report page"' in w for w in d.windows()),
                     "the link's tooltip")
        left, top, right, bottom = d.rect(MAIN)
        shot = self.desktop.screenshot(os.path.abspath("gallery.png"), MAIN)
        self.assertEqual(image_size(shot), (right - left, bottom - top))
        print("screenshots: %s, %s" % (shot, os.path.abspath("gallery_dialog.png")))

    def test_a_wait_that_is_not_met_fails(self):
        with self.assertRaises(DriverError):
            self.driver.wait_window({"class": "TNoSuchWindow"}, timeout_ms=300)
        with self.assertRaises(DriverError):
            self.driver.wait_gone(MAIN, timeout_ms=300)


if __name__ == "__main__":
    unittest.main(verbosity=2)
