#!/usr/bin/python3
"""The browser edition's page (build-web/kelvara.html) in Debian's chromium,
headless: its presses against the core's press tables (exported by
kelvara_press_table, rows not copied), the files it saves, its address, its
keyboard use and names for screen readers, huge pastes, its crystal table
against kelvara-cli's (up to millions of crystals), and that it asks the
network for nothing.

page_test.py --page PAGE --press-table PROGRAM --cli KELVARA_CLI [unittest args]
"""

import argparse
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer  # noqa: E402

ARGS = None
# The input fields as the core's table holds them (the "fields" of
# kelvara_press_table, read in main), in its order: each field's input by the
# field's name, its initial text, and the input's name for screen readers (the
# reading's row caption, then the field's caption); and the table's rows.
FIELD_IDS = {}
INITIAL = {}
FIELD_LABELS = {}
FIELD_TABLE = []
RESULT_IDS = ['ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ']
MAX_FIELD = 32767


def exported_tables():
    out = subprocess.run([ARGS.press_table], check=True, capture_output=True).stdout
    return json.loads(out)


def press_table():
    return exported_tables()['presses']


def read_field_table():
    FIELD_TABLE.extend(exported_tables()['fields'])
    for field in FIELD_TABLE:
        FIELD_IDS[field['name']] = field['edit']
        INITIAL[field['name']] = field['initial_text']
        FIELD_LABELS[field['edit']] = f"{field['row']} {field['label']}" if field['row'] else field['label']


# A folder in the page's origin private file system stands in for the folder a
# person picks: the driver cannot answer the browser's folder picker, and the
# page writes into either through the same calls.
INSTALL_FOLDER = '''
const done = arguments[arguments.length - 1];
(async () => {
  const root = await navigator.storage.getDirectory();
  window.testFolder = await root.getDirectoryHandle('firmware', { create: true });
  window.showDirectoryPicker = async () => window.testFolder;
  done(true);
})().catch((error) => done(String(error)));
'''

CLEAR_FOLDER = '''
const done = arguments[arguments.length - 1];
(async () => {
  const names = [];
  for await (const [name] of window.testFolder.entries()) names.push(name);
  for (const name of names) await window.testFolder.removeEntry(name);
  done(true);
})().catch((error) => done(String(error)));
'''

# The row's project (-1: no item chosen, as the window's combo box after its
# text was edited), then its texts, each put in whole with the input event a
# paste gives.
FILL = '''
const [project, fields] = arguments;
const select = document.getElementById('cmbSelect');
if (select.selectedIndex !== project) {
  select.selectedIndex = project;
  if (project >= 0) {
    select.dispatchEvent(new Event('input', { bubbles: true }));
    select.dispatchEvent(new Event('change', { bubbles: true }));
  }
}
for (const [id, text] of fields) {
  const field = document.getElementById(id);
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}
'''

# The form as a person sees it; a part the page has hidden is null.
READ_FORM = '''
const [fieldIds, resultIds] = arguments;
const byId = (id) => document.getElementById(id);
const shown = (id) => byId(id).checkVisibility({ visibilityProperty: true });
return {
  fields: fieldIds.map((id) => byId(id).value),
  results: resultIds.map((id) => byId(id).value),
  nearest: shown('nearest') ? byId('nearest').textContent : null,
  calibration: shown('calibration') ? [...byId('calibration').querySelectorAll('p')].map((p) => p.textContent) : null,
  explanation: shown('explain') ? byId('explain-text').textContent : null,
};
'''

READ_FOLDER = '''
const done = arguments[arguments.length - 1];
(async () => {
  const files = {};
  for await (const [name, handle] of window.testFolder.entries()) {
    const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    files[name] = text;
  }
  done(files);
})().catch((error) => done(String(error)));
'''


class Page:
    """The page in one browser, used as a person would: choosing, typing (field
    texts are put in whole, as a paste would), pressing, closing boxes."""

    def __init__(self, browser):
        self.browser = browser
        self.driver = browser.driver
        self.closings = 0

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def choose_project(self, position):
        if 0 <= position < 11:
            Select(self.element('cmbSelect')).select_by_index(position)
        else:
            # The list with no item chosen, as the window's combo box after its
            # text was edited.
            self.driver.execute_script('document.getElementById("cmbSelect").selectedIndex = -1')

    def set_field(self, element_id, text):
        self.driver.execute_script(
            'const field = document.getElementById(arguments[0]); field.value = arguments[1];'
            'field.dispatchEvent(new Event("input", { bubbles: true }));', element_id, text)

    def field(self, element_id):
        return self.driver.execute_script('return document.getElementById(arguments[0]).value', element_id)

    def form(self):
        """What the form shows, read in one call to the browser: fields,
        results, and the nearest crystals, calibration and "How it was found"
        under them (None when hidden)."""
        shown = self.driver.execute_script(READ_FORM, list(FIELD_IDS.values()), RESULT_IDS)
        shown['fields'] = dict(zip(FIELD_IDS, shown['fields']))
        return shown

    def fields(self):
        return self.form()['fields']

    def results(self):
        return self.form()['results']

    def state(self):
        return self.driver.execute_script('''
            const box = document.getElementById('box');
            return { open: box.open, kind: box.dataset.kind || '', text: document.getElementById('box-text').textContent,
                     shown: Number(box.dataset.shown || 0), busy: document.documentElement.classList.contains('busy') };''')

    def close_box(self):
        """Closes the open box by OK, Enter and Esc in turn."""
        way = self.closings % 3
        self.closings += 1
        if way == 0:
            self.element('box-ok').click()
        elif way == 1:
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        else:
            ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()

    def finish(self, timeout=30):
        """Closes each box the press shows, in order, until the press is over;
        returns the boxes as (kind, text)."""
        boxes = []
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            if state['open']:
                boxes.append((state['kind'], state['text']))
                self.close_box()
                # Until this box is closed: no box, or the next one.
                while time.monotonic() < deadline:
                    now = self.state()
                    if not now['open'] or now['shown'] != state['shown']:
                        break
                    time.sleep(0.01)
                continue
            elif not state['busy']:
                return boxes
            if time.monotonic() > deadline:
                raise AssertionError(f'the press did not end; boxes so far: {boxes}')
            time.sleep(0.01)

    def press(self):
        self.element('btnCalculate').click()
        return self.finish()

    def install_folder(self):
        assert self.driver.execute_async_script(INSTALL_FOLDER) is True
        self.element('pick-folder').click()
        self.wait_for(lambda: 'firmware' in self.element('save-status').text)

    def clear_folder(self):
        assert self.driver.execute_async_script(CLEAR_FOLDER) is True

    def folder_files(self):
        files = self.driver.execute_async_script(READ_FOLDER)
        assert isinstance(files, dict), files
        return files

    def wait_for(self, condition, timeout=20):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError('waited in vain')
            time.sleep(0.02)

    def nearest(self):
        """The line under the results that names the nearest crystals, or None
        when it is hidden."""
        return self.form()['nearest']

    def calibration(self):
        """The lines under the results that tell what each found pass's
        constants do for the calibration, or None when they are hidden."""
        return self.form()['calibration']

    def explanation(self):
        """The text of the "How it was found" panel, or None when it is hidden."""
        return self.form()['explanation']

    def fill(self, row):
        """The row's project and field texts, chosen and typed in that order, as
        the core's test sets up its window: the project as a person's choice
        gives it (input and change, and none when the item is chosen already),
        each text as a paste, in one call to the browser."""
        fields = [[FIELD_IDS[name], text] for name, text in row['fields'].items()]
        self.driver.execute_script(FILL, row['project'] if 0 <= row['project'] < 11 else -1, fields)


class PageTest(unittest.TestCase):
    """A browser per test, its page served from the loopback address."""

    takes_downloads = False

    lang = 'en-US'
    downloads = None  # a folder for the browser's downloads, for the tests that download

    def setUp(self):
        if self.takes_downloads:
            self.downloads = tempfile.mkdtemp(prefix='kelvara-downloads-')
            self.addCleanup(shutil.rmtree, self.downloads, True)
        self.server = PageServer(ARGS.page)
        self.browser = Browser(lang=self.lang, downloads=self.downloads)
        self.addCleanup(self.server.close)
        self.addCleanup(self.browser.quit)
        self.browser.open(self.server.url)
        self.page = Page(self.browser)


def explanation_text(passes):
    """The "How it was found" panel for the core's explanations: each pass's
    name, then its calibration's lines (for a pass that found constants) and
    its explanation's, indented; None for a press that searched no pass."""
    if not passes:
        return None
    return ''.join(f'pass={p["pass"]}\n' + ''.join(f'  {line}\n' for line in (p['calibration'] or []) + p['lines'])
                   for p in passes)


def calibration_lines(passes):
    """The lines under the results for the core's calibrations: each found
    pass's name, then its calibration's lines; None when no pass found any."""
    lines = [line for p in passes if p['calibration'] for line in [f'pass={p["pass"]}'] + p['calibration']]
    return lines or None


def reported_passes(report):
    """The passes of the companion's JSON report as the press table gives them."""
    return [{'pass': p['pass'], 'lines': p['explain']['lines'],
             'calibration': p['calibration']['lines'] if p['calibration'] else None} for p in report['passes']]


class PressRows(PageTest):
    """Every row of the core's press tables, pressed on the page: the boxes
    one at a time in their order with their texts, the result fields, and the
    files in the picked folder byte for byte."""

    def check_rows(self, separator):
        rows = [row for row in press_table() if row['separator'] == separator]
        self.assertTrue(rows)
        self.assertEqual(self.browser.driver.execute_script(
            'return new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === "decimal").value'),
            separator)
        self.page.install_folder()
        checked = []
        for row in rows:
            if row['project'] > 10:
                continue  # a position past the list's items: the page's list has no such item
            with self.subTest(row=f'{row["table"]}/{row["name"]}'):
                self.page.clear_folder()
                self.page.fill(row)
                self.assertEqual(self.page.fields(), row['fields'])
                boxes = self.page.press()
                expected = [('information', text) for text in row['messages']]
                if row['error'] is not None:
                    expected.append(('error', row['error']))
                self.assertEqual(boxes, expected)
                shown = self.page.form()
                if row['results'] is not None:
                    self.assertEqual(shown['results'], row['results'])
                if row['files'] is not None:
                    self.assertEqual(self.page.folder_files(), row['files'])
                if row['file_names'] is not None:
                    self.assertEqual(sorted(self.page.folder_files()), sorted(row['file_names']))
                self.assertEqual(shown['nearest'], row['nearest'])
                self.assertEqual(shown['explanation'], explanation_text(row['explain']))
                self.assertEqual(shown['calibration'], calibration_lines(row['explain']))
                checked.append(row['name'])
        skipped = [row['name'] for row in rows if row['project'] > 10]
        self.assertEqual(len(checked) + len(skipped), len(rows))
        self.assertLessEqual(len(skipped), 1)
        return checked


class PressTableTest(PressRows):
    """The rows of a user whose language writes a decimal point."""

    def test_every_row_with_the_point(self):
        checked = self.check_rows('.')
        tables = press_table()
        for table in ('runs', 'inputs', 'goes-on'):
            self.assertTrue(any(row['table'] == table and row['name'] in checked for row in tables), table)


class CommaPressTableTest(PressRows):
    """The rows of a user whose language writes a decimal comma."""

    lang = 'de-DE'

    def test_every_row_with_the_comma(self):
        self.assertTrue(self.check_rows(','))


def run_row(name):
    return next(row for row in press_table() if row['table'] == 'runs' and row['name'] == name)


def latin1(data):
    return data.decode('latin-1')


class FilesTest(PageTest):
    """The include files of a press: written into the picked folder at each
    press, replacing the old ones; downloaded one by one or as a zip; a dry run
    saves nothing."""

    takes_downloads = True

    def downloaded(self, name, timeout=20):
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path) or any(n.endswith('.crdownload') for n in os.listdir(self.downloads)):
            if time.monotonic() > deadline:
                raise AssertionError(f'{name} was not downloaded: {os.listdir(self.downloads)}')
            time.sleep(0.05)
        with open(path, 'rb') as file:
            return file.read()

    def test_each_press_writes_into_the_folder_picked_once(self):
        self.page.install_folder()
        first = run_row('VhfUhf64BothPasses')
        self.page.fill(first)
        self.page.press()
        self.assertEqual(self.page.folder_files(), first['files'])
        # The next press writes its files there too, replacing those it writes
        # again and leaving the others as they were.
        second = run_row('AllLed4MHz')
        self.page.fill(second)
        self.page.press()
        expected = dict(first['files'])
        expected.update(second['files'])
        self.assertEqual(self.page.folder_files(), expected)

    def test_picking_a_folder_saves_the_last_press_there(self):
        row = run_row('AllLcd10MHz')
        self.page.fill(row)
        self.page.press()
        self.page.install_folder()
        self.page.wait_for(lambda: 'into “firmware”' in self.page.element('files-summary').text)
        self.assertEqual(self.page.folder_files(), row['files'])

    def test_dry_run_shows_the_files_and_saves_nothing(self):
        self.page.install_folder()
        self.page.element('dry-run').click()
        row = run_row('VhfUhf128')
        self.page.fill(row)
        self.assertEqual(self.page.press(), [('information', text) for text in row['messages']])
        self.assertEqual(self.page.folder_files(), {})
        shown = self.browser.driver.execute_script(
            'return [...document.querySelectorAll("#file-list li")].map(li => li.dataset.file)')
        self.assertEqual(sorted(shown), sorted(row['files']))
        self.assertEqual(self.browser.driver.find_elements(By.CSS_SELECTOR, '#file-list a'), [])
        self.assertFalse(self.page.element('download-all').is_displayed())

    def test_the_summary_says_what_was_saved_and_what_is_to_download(self):
        row = run_row('AllLed4MHz')
        self.page.fill(row)
        self.page.press()
        # No folder picked: the files are the press's, offered for download.
        self.assertEqual(self.page.element('files-summary').text, 'The last press made 3 include files, to download:')
        self.page.install_folder()
        self.page.wait_for(lambda: self.page.element('files-summary').text ==
                           'The last press wrote 3 include files into “firmware”:')

    def test_downloads_byte_for_byte(self):
        row = run_row('VhfUhf64BothPasses')
        self.page.fill(row)
        self.page.press()
        for name, content in row['files'].items():
            self.browser.driver.find_element(By.CSS_SELECTOR, f'#file-list li[data-file="{name}"] a').click()
            self.assertEqual(latin1(self.downloaded(name)), content, name)
        self.page.element('download-all').click()
        archive = zipfile.ZipFile(io.BytesIO(self.downloaded('kelvara-vhf-uhf-64.zip')))
        self.assertIsNone(archive.testzip())
        self.assertEqual({name: latin1(archive.read(name)) for name in archive.namelist()}, row['files'])

    def test_the_page_works_opened_from_disk(self):
        self.browser.open('file://' + os.path.abspath(ARGS.page))
        row = run_row('AllLed10MHz')
        self.page.fill(row)
        self.assertEqual(self.page.press(), [('information', text) for text in row['messages']])
        self.assertEqual(self.page.results(), row['results'])
        shown = self.browser.driver.execute_script(
            'return [...document.querySelectorAll("#file-list li")].map(li => li.dataset.file)')
        self.assertEqual(sorted(shown), sorted(row['files']))


class AnswersTest(PageTest):
    """After a press: the nearest crystals with a solution under the results
    after a pass without one, and how each pass was found, as kelvara-cli
    --json tells them: at both ends of the range, off the 1 kHz grid, a
    VHF/UHF project's two passes, a project with no solution anywhere."""

    PRESSES = [
        ('lower_end', 0, {'xtal': '0.5'}),
        ('upper_end', 4, {'xtal': '20'}),
        ('off_grid', 0, {'xtal': '16.0005'}),
        ('uhf_pass', 1, {'xtal': '13'}),
        ('first_pass_vhf_uhf', 1, {'xtal': '0.6'}),
        ('nowhere', 8, {'predivider': '0'}),
        ('found', 2, {'xtal': '10.0625', 'observed': '999980'}),
        ('refused', 0, {'xtal': '25'}),
    ]

    def cli_press(self, project, fields):
        options = [f'--{name}={text}' for name, text in fields.items()]
        out = subprocess.run([ARGS.cli, f'--project={project}', '--dry-run', '--json', *options],
                             capture_output=True).stdout
        return json.loads(out)

    def test_the_page_tells_what_the_companion_tells(self):
        for name, project, fields in self.PRESSES:
            with self.subTest(press=name):
                reference = self.cli_press(project, fields)
                self.page.choose_project(project)
                texts = dict(INITIAL, predivider={1: '256', 2: '64', 3: '128'}.get(project, '1'))
                texts.update(fields)
                for field, text in texts.items():
                    self.page.set_field(FIELD_IDS[field], text)
                self.assertEqual([text for _, text in self.page.press()], reference['messages'])
                nearest = reference['nearest']
                self.assertEqual(self.page.nearest(), None if nearest is None else nearest['text'])
                self.assertEqual(self.page.explanation(), explanation_text(reported_passes(reference)))
                self.assertEqual(self.page.calibration(), calibration_lines(reported_passes(reference)))

    def test_the_panel_is_a_closed_disclosure_named_how_it_was_found(self):
        self.page.press()
        panel = self.page.element('explain')
        self.assertEqual(panel.tag_name, 'details')
        self.assertFalse(self.browser.driver.execute_script('return arguments[0].open', panel))
        summary = panel.find_element(By.TAG_NAME, 'summary')
        self.assertEqual(summary.text, 'How it was found')
        summary.click()
        self.assertTrue(self.page.element('explain-text').is_displayed())
        self.assertTrue(self.page.explanation().startswith(
            'pass=led\n  correction = 0 ppm (VHF readings: the counter reads right)\n'))
        self.assertIn('\n  factor = 25000 (cycles per MHz)\n', self.page.explanation())
        # The next press refused before any pass shows neither.
        self.page.set_field('edtXtal', '')
        self.page.press()
        self.assertIsNone(self.page.explanation())
        self.assertIsNone(self.page.nearest())
        self.assertIsNone(self.page.calibration())

    def test_on_a_phone_the_panel_wraps_its_lines_and_nothing_scrolls_sideways(self):
        # The crystal's exact decimals and a pass without a solution make the
        # longest lines; the text stays the companion's.
        self.browser.driver.set_window_size(390, 900)
        self.page.choose_project(1)
        self.page.set_field('edtXtal', '13.3')
        self.page.press()
        self.page.element('explain').find_element(By.TAG_NAME, 'summary').click()
        reference = self.cli_press(1, {'xtal': '13.3', 'predivider': '256'})
        self.assertEqual(self.page.explanation(), explanation_text(reported_passes(reference)))
        widths = self.browser.driver.execute_script('''
            const panel = document.getElementById('explain-text');
            const probe = panel.appendChild(document.createElement('span'));
            probe.style.display = 'block';
            probe.textContent = 'x';
            const lineHeight = probe.getBoundingClientRect().height;
            probe.remove();
            return { panel: [panel.scrollWidth, panel.clientWidth],
                     page: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
                     lineHeight,
                     longest: Math.max(...[...panel.children].map((child) => child.getBoundingClientRect().height)) };''')
        self.assertLessEqual(widths['panel'][0], widths['panel'][1], widths)
        self.assertLessEqual(widths['page'][0], widths['page'][1], widths)
        self.assertLess(widths['page'][1], 400, widths)
        # Some line is wrapped: the panel does not fit by a smaller font.
        self.assertGreater(widths['longest'], 1.5 * widths['lineHeight'], widths)


class AddressTest(PageTest):
    """The inputs in the page's address: a link opens the page with the same
    fields; a bad or foreign address fills nothing and says so."""

    STRANGE = {'xtal': ' 1,5 MHz & more = #1 %20 +\u00e9\U0001F600', 'if': '', 'predivider': '12 ',
               'observed': 'a\tb', 'expected': '\x01x\x1f', 'observed-uhf': '?&=#',
               'expected-uhf': '\u202e1000000'}

    def test_a_link_opens_the_page_with_the_same_inputs(self):
        self.page.choose_project(3)
        for name, text in self.STRANGE.items():
            self.page.set_field(FIELD_IDS[name], text)
        self.page.press()  # the address holds the inputs of each press
        link = self.browser.driver.current_url
        self.assertIn('#', link)

        other = Browser()
        self.addCleanup(other.quit)
        other.open(link)
        page = Page(other)
        self.assertEqual(page.fields(), self.STRANGE)
        self.assertEqual(other.driver.execute_script('return document.getElementById("cmbSelect").selectedIndex'), 3)
        self.assertTrue(page.element('notice').get_attribute('hidden'))

    def test_the_address_follows_the_fields(self):
        self.page.choose_project(9)
        self.page.set_field('edtXtal', '12.5')
        self.page.wait_for(lambda: 'xtal=12.5' in self.browser.driver.current_url)
        self.assertIn('project=all-lcd', self.browser.driver.current_url)

    def test_a_link_without_some_fields_gives_them_their_initial_texts(self):
        self.browser.open(self.server.url + '#project=vhf-uhf-64&xtal=4')
        expected = dict(INITIAL, xtal='4', predivider='64')
        self.assertEqual(self.page.fields(), expected)

    def test_bad_or_foreign_addresses_fill_nothing_and_say_so(self):
        for fragment in ['#section-2', '#xtal=1&xtal=2', '#project=no-such-project&xtal=4', '#xtal=4&colour=red',
                         '#xtal=' + 'x' * (MAX_FIELD + 1), '#%E0%A4%A']:
            with self.subTest(fragment=fragment[:40]):
                self.browser.open(self.server.url + fragment)
                self.assertEqual(self.page.fields(), INITIAL)
                self.assertEqual(self.browser.driver.execute_script(
                    'return document.getElementById("cmbSelect").selectedIndex'), 0)
                notice = self.page.element('notice')
                self.assertTrue(notice.is_displayed())
                self.assertIn('were not taken', notice.text)

    def test_the_notice_of_a_bad_address_goes_when_a_press_rewrites_it(self):
        self.browser.open(self.server.url + '#xtal=4&colour=red')
        self.assertTrue(self.page.element('notice').is_displayed())
        self.page.press()
        self.assertIn(f"xtal={INITIAL['xtal']}", self.browser.driver.current_url)
        self.assertFalse(self.page.element('notice').is_displayed())


class KeyboardTest(PageTest):
    """Keyboard use as on any web page: the focus starts in the first input and
    Tab follows the page's visual order (top to bottom, left to right); Enter
    in an input or on a focused button presses Calculate, Space on the button
    too; a box closes by Enter or Esc; Alt+C presses Calculate. The results
    are read-only outputs that screen readers announce, and every control has
    a name for them."""

    FORM_ORDER = ['cmbSelect', 'edtXtal', 'edtIF', 'edtObserved', 'edtExpected', 'edtObservedU', 'edtExpectedU',
                  'lbledtDivide', 'btnCalculate']
    PRESSED = ['161', '175', '49', '', '1']  # the results of the initial fields' press

    def active(self):
        return self.browser.driver.execute_script('return document.activeElement.id')

    def tab(self, shift=False):
        chain = ActionChains(self.browser.driver)
        if shift:
            chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
        else:
            chain.send_keys(Keys.TAB)
        chain.perform()

    def test_focus_starts_in_the_first_input(self):
        self.assertEqual(self.active(), 'edtXtal')
        self.tab(shift=True)
        self.assertEqual(self.active(), 'cmbSelect')

    def test_tab_order_is_the_visual_order(self):
        driver = self.browser.driver
        # No element takes a place of its own in the order.
        self.assertEqual(driver.execute_script(
            'return [...document.querySelectorAll("[tabindex]")].filter((e) => e.tabIndex > 0).map((e) => e.id)'), [])
        self.page.element('cmbSelect').click()
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.active(), 'cmbSelect')
        seen = [self.active()]
        for _ in self.FORM_ORDER[1:]:
            self.tab()
            seen.append(self.active())
        self.assertEqual(seen, self.FORM_ORDER)
        # Each control after the one before it on screen: lower, or on the same
        # line and to its right.
        boxes = driver.execute_script(
            'return arguments[0].map((id) => { const r = document.getElementById(id).getBoundingClientRect();'
            ' return [id, r.top, r.left, r.bottom]; })', seen)
        for (before, top0, left0, bottom0), (after, top1, left1, _) in zip(boxes, boxes[1:]):
            with self.subTest(after=after):
                same_line = abs(top1 - top0) < (bottom0 - top0) / 2
                self.assertTrue(top1 >= bottom0 - 1 or (same_line and left1 > left0), (before, after, boxes))

    def test_enter_in_an_input_presses_calculate(self):
        for number, element_id in enumerate(FIELD_IDS.values(), start=1):
            with self.subTest(field=element_id):
                self.page.element(element_id).send_keys(Keys.ENTER)
                self.page.wait_for(lambda: self.page.state()['open'])
                self.assertEqual(self.page.state()['shown'], number)
                ActionChains(self.browser.driver).send_keys(Keys.ESCAPE).perform()
                self.page.wait_for(lambda: not self.page.state()['busy'])
                self.assertEqual(self.page.results(), self.PRESSED)
        self.assertTrue(self.browser.driver.current_url.startswith(self.server.url))

    def test_enter_on_the_button_presses_it_and_closes_the_box(self):
        self.page.element('btnCalculate').send_keys(Keys.ENTER)
        self.page.wait_for(lambda: self.page.state()['open'])
        self.assertEqual(self.active(), 'box-ok')
        ActionChains(self.browser.driver).send_keys(Keys.ENTER).perform()
        self.page.wait_for(lambda: not self.page.state()['busy'])
        self.assertFalse(self.page.state()['open'])
        self.assertEqual(self.page.results(), self.PRESSED)

    def test_space_on_the_button_presses_it_and_esc_closes_the_box(self):
        self.page.element('btnCalculate').send_keys(Keys.SPACE)
        self.page.wait_for(lambda: self.page.state()['open'])
        ActionChains(self.browser.driver).send_keys(Keys.ESCAPE).perform()
        self.page.wait_for(lambda: not self.page.state()['busy'])
        self.assertFalse(self.page.state()['open'])

    def test_alt_c_presses_calculate(self):
        self.page.element('edtXtal').click()
        ActionChains(self.browser.driver).key_down(Keys.ALT).send_keys('c').key_up(Keys.ALT).perform()
        self.page.wait_for(lambda: self.page.state()['open'])
        self.page.close_box()
        self.page.wait_for(lambda: not self.page.state()['busy'])
        self.assertEqual(self.page.results(), self.PRESSED)

    def test_results_are_read_only_outputs_screen_readers_announce(self):
        driver = self.browser.driver
        self.page.element('btnCalculate').click()
        self.page.finish()
        for element_id, text in zip(RESULT_IDS, self.PRESSED):
            with self.subTest(result=element_id):
                result = self.page.element(element_id)
                self.assertEqual(result.tag_name, 'output')
                self.assertEqual(result.aria_role, 'status')  # a live region: its changes are announced
                self.assertFalse(driver.execute_script('return arguments[0].isContentEditable', result))
                ActionChains(driver).click(result).send_keys('9').perform()
                self.assertEqual(self.page.field(element_id), text)
        self.assertEqual(self.page.results(), self.PRESSED)

    def test_fields_carry_their_labels(self):
        names = {
            'cmbSelect': 'Project / timing formula:', **FIELD_LABELS, 'ledtT1': 'T1:', 'ledtT2': 'T2:',
            'ledtT3': 'T3:', 'ledtT4': 'T4:', 'ledtZ': 'Z:', 'btnCalculate': 'Calculate',
        }
        for element_id, name in names.items():
            with self.subTest(field=element_id):
                self.assertEqual(self.page.element(element_id).accessible_name, name)

    def test_every_control_has_a_name_and_a_role(self):
        """As an accessibility checker would see the page with its table shown:
        every control, output and region has a name; the status lines are live."""
        driver = self.browser.driver
        self.page.element('table-step').clear()
        self.page.element('table-step').send_keys('0.01')
        self.page.element('table-start').click()
        self.page.wait_for(lambda: 'with constants' in self.page.element('table-status').text, timeout=60)
        controls = driver.find_elements(By.CSS_SELECTOR, 'input, select, button, output, textarea, progress, canvas, '
                                                         '[role=region], [tabindex]')
        self.assertGreater(len(controls), 20)
        for control in controls:
            if not control.is_displayed():
                continue
            with self.subTest(control=control.get_attribute('id') or control.tag_name):
                self.assertTrue(control.accessible_name.strip())
                self.assertNotIn(control.aria_role, ('', 'generic', 'none'))
        for element_id in ('table-status', 'files-summary', 'notice'):
            with self.subTest(status=element_id):
                self.assertEqual(self.page.element(element_id).get_attribute('role'), 'status')


class FirstPaintTest(unittest.TestCase):
    """The form shows its fields' captions, row captions and initial texts from
    its first paint: the page as built holds them (from the core's table of the
    input fields), so a browser that runs none of the page's scripts shows
    them, and the form keeps its layout when the core is ready."""

    # The element of the form (every child of its grid, by id or place) and
    # where it lies.
    GRID_RECTS = '''
return [...document.querySelectorAll('#Panel1 .grid > *')].map((element, place) => {
  const rect = element.getBoundingClientRect();
  return [element.id || `#${place}`, rect.x, rect.y, rect.width, rect.height];
});
'''

    def setUp(self):
        self.server = PageServer(ARGS.page)
        self.addCleanup(self.server.close)

    def page_without_scripts(self):
        browser = Browser(scripts=False)
        self.addCleanup(browser.quit)
        browser.driver.get(self.server.url)
        # None of the page's scripts ran (the page is loaded whole): the
        # inputs have no length limit, which the script sets at once, and the
        # project list is not open to a choice, which the core's start allows.
        self.assertEqual(browser.driver.execute_script('return document.readyState'), 'complete')
        self.assertEqual(browser.driver.find_element(By.ID, 'edtXtal').get_property('maxLength'), -1)
        self.assertFalse(browser.driver.find_element(By.ID, 'cmbSelect').is_enabled())
        return browser

    @staticmethod
    def project_list(browser):
        """The project list's item texts, character for character, and the
        position chosen."""
        return browser.driver.execute_script('''
            const select = document.getElementById('cmbSelect');
            return [[...select.options].map((option) => option.textContent), select.selectedIndex];''')

    def test_the_project_list_holds_its_items_before_any_script_runs(self):
        # Runs of blanks in an item stay as they are.
        items = [project['item'].replace(' ', '\u00a0') for project in exported_tables()['projects']]
        self.assertEqual(len(items), 11)
        self.assertEqual(self.project_list(self.page_without_scripts()), [items, 0])
        ready = Browser()
        self.addCleanup(ready.quit)
        ready.open(self.server.url)
        self.assertTrue(ready.driver.find_element(By.ID, 'cmbSelect').is_enabled())
        self.assertEqual(self.project_list(ready), [items, 0])

    def test_fields_show_their_texts_before_any_script_runs(self):
        page = Page(self.page_without_scripts())
        for field in FIELD_TABLE:
            with self.subTest(field=field['name']):
                caption = page.element(field['caption'])
                self.assertTrue(caption.is_displayed())
                self.assertEqual(caption.text, field['label'])
                edit = page.element(field['edit'])
                self.assertEqual(edit.get_property('value'), field['initial_text'])
                self.assertEqual(edit.get_attribute('data-field'), field['name'])
                self.assertEqual(edit.accessible_name, FIELD_LABELS[field['edit']])
                if field['row']:
                    row = page.element(edit.get_attribute('aria-labelledby').split()[0])
                    self.assertTrue(row.is_displayed())
                    self.assertEqual(row.text, field['row'])

    def test_the_form_keeps_its_layout_when_the_core_is_ready(self):
        before = self.page_without_scripts().driver.execute_script(self.GRID_RECTS)
        ready = Browser()
        self.addCleanup(ready.quit)
        ready.open(self.server.url)
        self.assertGreaterEqual(len(before), 2 * len(FIELD_TABLE))  # the inputs and their captions at least
        self.assertEqual(ready.driver.execute_script(self.GRID_RECTS), before)


class PasteTest(PageTest):
    """A huge paste into any input: the field keeps 32,767 characters, as the
    window's (the range fields of the table, which take numbers, keep none);
    the press then refuses the texts, and inputs this long make no link. How
    long the page takes for the paste is measured by `make bench`."""

    def test_huge_paste_into_every_field(self):
        driver = self.browser.driver
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': self.server.url.rsplit('/', 1)[0],
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        huge = '7' * 1_000_000
        driver.execute_async_script(
            'const done = arguments[arguments.length - 1]; navigator.clipboard.writeText(arguments[0]).then(() => done(true), (e) => done(String(e)));',
            huge)
        for element_id in FIELD_IDS.values():
            with self.subTest(field=element_id):
                field = self.page.element(element_id)
                field.click()
                ActionChains(driver).key_down(Keys.CONTROL).send_keys('a').send_keys('v').key_up(Keys.CONTROL).perform()
                self.page.wait_for(lambda: len(self.page.field(element_id)) > 0)
                self.assertEqual(self.page.field(element_id), huge[:MAX_FIELD])
        for element_id in ('table-from', 'table-to', 'table-step'):
            with self.subTest(field=element_id):
                self.page.element(element_id).click()
                ActionChains(driver).key_down(Keys.CONTROL).send_keys('a').send_keys('v').key_up(Keys.CONTROL).perform()
                self.page.wait_for(lambda: self.page.field(element_id) == '')
        boxes = self.page.press()
        self.assertEqual(len(boxes), 1)
        self.assertEqual(boxes[0][0], 'error')
        # Inputs this long make no link: the address holds none of them.
        time.sleep(0.5)
        self.assertEqual(driver.current_url, self.server.url)
        self.page.element('copy-link').click()
        self.assertIn('too long for a link', self.page.element('notice').text)

    def test_on_a_phone_the_notice_of_the_copied_link_is_in_sight(self):
        driver = self.browser.driver
        driver.set_window_size(390, 700)
        button = self.page.element('copy-link')
        driver.execute_script('arguments[0].scrollIntoView({block: "end"})', button)
        button.click()
        self.page.wait_for(lambda: self.page.element('notice').is_displayed())
        self.assertIn('link to these inputs', self.page.element('notice').text)
        box = driver.execute_script(
            'const r = document.getElementById("notice").getBoundingClientRect();'
            'return [r.top, r.bottom, r.left, r.right, window.innerHeight, window.innerWidth];')
        top, bottom, left, right, height, width = box
        self.assertGreaterEqual(top, 0, box)
        self.assertLessEqual(bottom, height, box)
        self.assertGreaterEqual(left, 0, box)
        self.assertLessEqual(right, width, box)


class NetworkTest(PageTest):
    """Loaded, pressed, its table computed and its files downloaded, the page
    asks for nothing but itself (and the worker it makes from its own text)."""

    def test_no_request_but_the_page(self):
        self.browser.requests()  # what the blank start page asked for
        self.browser.open(self.server.url)
        self.page.press()
        self.page.element('table-start').click()
        self.page.wait_for(lambda: 'with constants' in self.page.element('table-status').text, timeout=60)
        self.page.element('download-all').click()
        self.page.element('table-download').click()
        time.sleep(0.5)
        asked = self.browser.requests()
        self.assertIn(self.server.url, [url for url, _ in asked])
        others = [url for url, _ in asked if url != self.server.url and not url.startswith('blob:')]
        self.assertEqual(others, [])


# A probe of the page's main thread: every task longer than 50 ms that the
# browser reports from now on.
def check_table():
    out = subprocess.run([ARGS.press_table], check=True, capture_output=True).stdout
    return json.loads(out)['checks']


RESULT_OF_COMPARISON = '''
const result = document.getElementById('compare-result');
return {
  shown: Number(result.dataset.shown || 0), hidden: result.hidden, status: Number(result.dataset.status),
  verdict: document.getElementById('compare-verdict').textContent,
  messages: [...document.querySelectorAll('#compare-messages p')].map((p) => p.textContent),
  files: [...document.querySelectorAll('#compare-list li')].map((li) => {
    const diff = li.querySelector('pre');
    const note = li.querySelector('.compare-note');
    return { name: li.dataset.file, state: li.dataset.state, note: note ? note.textContent : null,
             diff: diff ? diff.textContent.split('\\n').slice(0, -1) : [] };
  }),
};'''

DROP_FILES = '''
const [target, files] = arguments;
const transfer = new DataTransfer();
for (const [name, text] of Object.entries(files)) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  transfer.items.add(new File([bytes], name));
}
const element = document.getElementById(target);
for (const kind of ['dragenter', 'dragover', 'drop'])
  element.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
'''


class CompareTest(PageTest):
    """"Compare with files…": the core's table of checks (exported by
    kelvara_press_table) on the page, the files there picked through the
    file input beside a file of another kind, against what kelvara-cli
    --check --json prints for a folder that holds the same files: each file
    of the press named with its state, note and changed lines, the verdict,
    the press's own message when it makes no files; nothing saved."""

    FOREIGN = ('counter.asm', '; the firmware itself, not the check\'s business\r\n')

    def folder_of(self, files):
        """A folder holding `files` ({name: bytes as code points}) and a file
        of another kind; returns the paths of all."""
        folder = tempfile.mkdtemp(prefix='kelvara-compare-')
        self.addCleanup(shutil.rmtree, folder, True)
        for name, text in {**files, self.FOREIGN[0]: self.FOREIGN[1]}.items():
            with open(os.path.join(folder, name), 'wb') as file:
                file.write(text.encode('latin-1'))
        return folder, sorted(os.path.join(folder, name) for name in os.listdir(folder))

    def comparison(self):
        return self.browser.driver.execute_script(RESULT_OF_COMPARISON)

    def compare(self, paths):
        """Picks the files through the page's file input; returns the result
        shown."""
        shown = self.comparison()['shown']
        self.page.element('compare-input').send_keys('\n'.join(paths))
        self.page.wait_for(lambda: self.comparison()['shown'] > shown)
        return self.comparison()

    def fill(self, row):
        self.page.choose_project(row['project'])
        for name, text in row['fields'].items():
            self.page.set_field(FIELD_IDS[name], text)

    def companion(self, row, folder):
        names = {p['index']: p['name'] for p in json.loads(subprocess.run(
            [ARGS.cli, '--list-projects', '--json'], check=True, capture_output=True).stdout)}
        args = [ARGS.cli, '--check', '--json', '--dir', folder, '-p', names[row['project']]]
        args += [f'--{name}={text}' for name, text in row['fields'].items()]
        run = subprocess.run(args, capture_output=True)
        return run.returncode, json.loads(run.stdout), run.stderr.decode()

    def test_every_check_of_the_core_as_the_companion_gives_it(self):
        checked = []
        for row in check_table():
            if row['unreadable']:
                continue  # picked files are read whole when picked; the folder's cases are the companion's
            with self.subTest(row=row['name']):
                folder, paths = self.folder_of(row['files'])
                self.fill(row)
                shown = self.compare(paths)
                status, cli, err = self.companion(row, folder)
                self.assertFalse(shown['hidden'])
                self.assertEqual(shown['status'], row['status'])
                self.assertEqual(status, row['status'])
                self.assertEqual([[f['name'], f['state']] for f in shown['files']], row['states'])
                self.assertEqual({f['name']: f['note'] for f in shown['files'] if f['note'] is not None},
                                 row['notes'])
                self.assertEqual([(f['name'], f['state'], f['diff'], f['note']) for f in shown['files']],
                                 [(f['name'], f['state'], f['diff'], f['note']) for f in cli['files']])
                self.assertNotIn(self.FOREIGN[0], shown['verdict'] + str(shown['files']))
                if row['status'] == 2:
                    # The press's own message is the check's failure.
                    said = cli['messages'] + ([cli['error']['text']] if cli['error'] else [])
                    self.assertTrue(said)
                    self.assertEqual(shown['messages'], said)
                    self.assertIn('the press makes no include files to compare', shown['verdict'])
                    self.assertIn('the press makes no include files to compare', err)
                else:
                    self.assertEqual(shown['messages'], [])
                    self.assertTrue(shown['verdict'].startswith('Same:' if row['status'] == 0 else 'Not the same:'))
                if row['name'] == 'AnotherCrystalDiffers':
                    self.assertTrue(all(f['diff'] for f in shown['files'] if f['state'] == 'differs'))
                checked.append(row['name'])
        for name in ('EveryFileTheSame', 'AnotherCrystalDiffers', 'MissingFile', 'FilesOfAnotherPress',
                     'PressRefusedByTheInputs', 'LineEndsOnly'):
            self.assertIn(name, checked)

    def test_comparing_saves_nothing_and_leaves_the_files_of_the_last_press(self):
        self.page.install_folder()
        self.page.clear_folder()
        row = next(r for r in check_table() if r['name'] == 'AnotherCrystalDiffers')
        self.fill(row)
        listed = self.page.element('file-list').get_attribute('innerHTML')
        shown = self.compare(self.folder_of(row['files'])[1])
        self.assertEqual(shown['status'], 1)
        self.assertEqual(self.page.folder_files(), {})
        self.assertEqual(self.page.element('file-list').get_attribute('innerHTML'), listed)
        self.assertEqual(self.page.state()['shown'], 0)  # no box
        self.assertEqual(self.page.results(), ['', '', '', '', ''])

    def test_files_dropped_on_the_page_are_compared(self):
        row = next(r for r in check_table() if r['name'] == 'MissingFile')
        self.fill(row)
        self.browser.driver.execute_script(DROP_FILES, 'files', {**row['files'], self.FOREIGN[0]: self.FOREIGN[1]})
        self.page.wait_for(lambda: self.comparison()['shown'] == 1)
        shown = self.comparison()
        self.assertEqual(shown['status'], row['status'])
        self.assertEqual([[f['name'], f['state']] for f in shown['files']], row['states'])
        # Dropped elsewhere on the page too; the page stays where it is.
        same = next(r for r in check_table() if r['name'] == 'EveryFileTheSame')
        self.fill(same)
        self.browser.driver.execute_script(DROP_FILES, 'table', same['files'])
        self.page.wait_for(lambda: self.comparison()['shown'] == 2)
        self.assertEqual(self.comparison()['status'], 0)
        self.assertTrue(self.browser.driver.current_url.startswith(self.server.url))

    def test_the_button_and_the_result_for_keyboards_and_screen_readers(self):
        driver = self.browser.driver
        button = self.page.element('compare-files')
        self.assertEqual(button.accessible_name, 'Compare with files…')
        self.assertEqual(button.aria_role, 'button')
        # Tab reaches the button after the link's; the file input is no stop.
        driver.execute_script('document.getElementById("copy-link").focus()')
        ActionChains(driver).send_keys(Keys.TAB).perform()
        self.assertEqual(driver.execute_script('return document.activeElement.id'), 'compare-files')
        row = next(r for r in check_table() if r['name'] == 'EveryFileTheSame')
        self.fill(row)
        self.compare(self.folder_of(row['files'])[1])
        result = self.page.element('compare-result')
        self.assertEqual(result.aria_role, 'region')
        self.assertTrue(result.accessible_name.startswith('Comparison with your files'))
        verdict = self.page.element('compare-verdict')
        self.assertEqual(verdict.get_attribute('role'), 'status')  # announced when it changes
        self.assertTrue(verdict.text.startswith('Same:'))


LONG_TASKS = '''
window.longTasks = [];
new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.longTasks.push(entry.duration); })
  .observe({ type: 'longtask' });
'''

# Whether the table on screen shows the lines at its top or its end (the
# argument), each with its texts.
VIEW_DRAWN = r'''
const lines = [...document.querySelectorAll('#table-rows tr')];
if (lines.length === 0 || lines.some((line) => line.cells[0].textContent === '…'))
  return false;
const rows = document.getElementById('table-grid').getAttribute('aria-rowcount');
return arguments[0] === 'top' ? lines[0].getAttribute('aria-rowindex') === '2'
  : lines[lines.length - 1].getAttribute('aria-rowindex') === rows;
'''

# The lines of the table on screen, each as the companion's CSV line.
VIEW_LINES = r'''
return [...document.querySelectorAll('#table-rows tr')].map((line) => {
  const cells = [...line.cells].map((cell) => cell.textContent);
  const [xtal, pass, target] = cells;
  if (line.cells[3].colSpan === 1)
    return [xtal, pass, target, 'true', ...cells.slice(3, 8), ''].join(',');
  if (cells[3] === 'no solution')
    return [xtal, pass, target, 'false', '', '', '', '', '', ''].join(',');
  const error = line.cells[3].title;
  return [xtal, pass, '', 'false', '', '', '', '', '', /[",\r\n]/.test(error) ? `"${error.replace(/"/g, '""')}"` : error].join(',');
});
'''


class CrystalTableTest(PageTest):
    """The crystal table in the page, computed by a worker: the same rows as
    kelvara-cli's CSV of the same inputs, in the table on screen, in the CSV
    downloaded and in the copy; a plot that names any crystal's target and
    constants on hover; tables of millions of crystals with the page answering
    throughout."""

    takes_downloads = True

    def cli_csv(self, project, options, crystals='0.5:20:0.001'):
        return subprocess.run([ARGS.cli, f'--project={project}', f'--xtal-range={crystals}', '--csv', *options],
                              check=True, capture_output=True, text=True).stdout

    def set_range(self, start, end, step):
        for element_id, value in (('table-from', start), ('table-to', end), ('table-step', step)):
            self.page.set_field(element_id, value)

    def compute(self, timeout=60):
        self.page.element('table-start').click()
        self.page.wait_for(lambda: 'with constants' in self.page.element('table-status').text, timeout=timeout)

    def download_csv(self, name):
        path = os.path.join(self.downloads, name)
        self.page.element('table-download').click()
        self.page.wait_for(lambda: os.path.exists(path) and not any(
            n.endswith('.crdownload') for n in os.listdir(self.downloads)), timeout=120)
        with open(path, encoding='utf-8', newline='') as file:
            return file.read()

    def view_lines(self, where):
        """The lines the table shows scrolled to the top or to the end."""
        driver = self.browser.driver
        driver.execute_script('const s = document.getElementById("table-scroll");'
                              's.scrollTop = arguments[0] === "top" ? 0 : s.scrollHeight;', where)
        # The lines drawn after the scroll (a frame later), each with its text,
        # the first the table's top line or the last its last line; read in the
        # one script, so no frame comes between the check and the texts.
        script = f'if (!(() => {{ {VIEW_DRAWN} }})()) return null; return (() => {{ {VIEW_LINES} }})();'
        lines = []
        self.page.wait_for(lambda: (lines.extend(driver.execute_script(script, where) or []) or lines))
        return lines

    # How the page gets its rows: from its worker, with no worker at all (the
    # page computes them itself), or from a worker that fails after two parts
    # (the page computes the rest).
    WORKERS = {
        'worker': '',
        'none': 'window.Worker = function () { throw new Error("none"); };',
        'fails': """window.Worker = class extends window.Worker {
                      set onmessage(take) {
                        let parts = 0;
                        super.onmessage = (event) => {
                          if (event.data.kind === 'rows' && ++parts === 3)
                            take({ data: { kind: 'failed', error: 'a test' } });
                          else if (parts < 3 || event.data.kind !== 'rows')
                            take(event);
                        };
                      }
                    };""",
    }

    TABLES = [  # (name, list position, fields, companion options, worker)
        ('vhf-uhf-64', 2, {'lbledtDivide': '64', 'edtExpectedU': '1000300'}, ['--expected-uhf=1000300'], 'worker'),
        ('lcd-n', 10, {'edtExpected': '999', 'edtObserved': '1000'}, ['--expected=999', '--observed=1000'], 'worker'),
        ('led-n', 8, {'lbledtDivide': '80000'}, ['--predivider=80000'], 'worker'),
        ('all-lcd', 9, {}, [], 'none'),
        ('vhf-uhf-128', 3, {}, [], 'fails'),
    ]

    def test_rows_as_the_companion_gives_them(self):
        for name, position, fields, options, worker in self.TABLES:
            with self.subTest(project=name, worker=worker):
                self.browser.open(self.server.url)
                if self.WORKERS[worker]:
                    self.browser.driver.execute_script(self.WORKERS[worker])
                self.page.choose_project(position)
                for element_id, text in fields.items():
                    self.page.set_field(element_id, text)
                self.compute()
                # The crystals with constants for every pass, as the companion's
                # summary counts them.
                summary = json.loads(subprocess.run(
                    [ARGS.cli, f'--project={name}', '--xtal-range=0.5:20:0.001', '--summary', '--json', *options],
                    check=True, capture_output=True, text=True).stdout)
                self.assertIn(f"{summary['every_pass']['crystals']:,} with constants for every pass",
                              self.page.element('table-status').text)
                expected = self.cli_csv(name, options)
                self.assertEqual(self.download_csv(f'kelvara-{name}-crystals.csv'), expected)
                os.remove(os.path.join(self.downloads, f'kelvara-{name}-crystals.csv'))
                lines = expected.splitlines()[1:]
                top = self.view_lines('top')
                self.assertEqual(top, lines[:len(top)])
                end = self.view_lines('end')
                self.assertEqual(end, lines[-len(end):])
                self.assertGreater(len(top), 5)

    def test_the_table_on_screen_draws_only_its_lines_under_their_heads(self):
        driver = self.browser.driver
        self.page.choose_project(2)
        self.compute()
        heads = driver.execute_script('return [...document.querySelectorAll("#table-grid th")].map((h) => h.textContent)')
        self.assertEqual(heads, ['Xtal [MHz]', 'Pass', 'Target', 'T1', 'T2', 'T3', 'T4', 'Z'])
        self.assertEqual(self.page.element('table-grid').get_attribute('aria-rowcount'), str(19501 * 2 + 1))
        self.assertLess(len(driver.find_elements(By.CSS_SELECTOR, '#table-rows tr')), 30)
        # Each cell of a line under its head (a note spans the constants' heads).
        heads, lines = driver.execute_script(
            'const left = (e) => e.hidden ? null : Math.round(e.getBoundingClientRect().left);'
            'return [[...document.querySelectorAll("#table-grid th")].map(left),'
            ' [...document.querySelectorAll("#table-rows tr")].map((line) => [...line.cells].map(left))]')
        for cells in lines:
            self.assertEqual([left for left in cells if left is not None],
                             [head for head, left in zip(heads, cells) if left is not None])
        self.assertEqual([line.split(',')[:2] for line in self.view_lines('top')[:2]], [['0.5', 'led'], ['0.5', 'uhf']])

    def test_hover_names_the_crystal_under_the_pointer(self):
        self.page.choose_project(2)
        self.compute()
        plot = self.page.element('plot')
        width = plot.size['width']
        # The pointer at the middle of the plot's inner width: the middle crystal.
        inner_left, inner_right = 40, 10
        x = inner_left + (width - inner_left - inner_right) / 2
        ActionChains(self.browser.driver).move_to_element_with_offset(plot, int(x - width / 2), 0).perform()
        tip = self.page.element('plot-tip')
        self.page.wait_for(tip.is_displayed)
        # The crystal it names lies within a pixel's worth of crystals of the
        # middle one, 10.25 MHz, and the tip holds that crystal's rows.
        lines = tip.text.splitlines()
        crystal = lines[0].removesuffix(' MHz')
        pixel = 19501 / (width - inner_left - inner_right)
        self.assertLessEqual(abs(float(crystal) - 10.25) * 1000, pixel + 1, tip.text)
        rows = [line.split(',') for line in self.cli_csv('vhf-uhf-64', []).splitlines()[1:]
                if line.split(',')[0] == crystal]
        self.assertEqual(len(rows), 2)
        self.assertEqual(lines[1:], [f'{cells[1]}: target {cells[2]}, T1={cells[4]} T2={cells[5]} T3={cells[6]} Z={cells[8]}'
                                     for cells in rows])

    def test_copy_puts_the_table_on_the_clipboard(self):
        driver = self.browser.driver
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': self.server.url.rsplit('/', 1)[0],
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        self.page.choose_project(9)
        self.compute()
        self.page.element('table-copy').click()
        self.page.wait_for(lambda: 'copied' in self.page.element('table-status').text)
        copied = driver.execute_async_script(
            'const done = arguments[arguments.length - 1]; navigator.clipboard.readText().then(done, (e) => done(String(e)));')
        self.assertEqual(copied, self.cli_csv('all-lcd', []))

    def test_fields_the_press_refuses_refuse_the_table(self):
        # The predivider rows of the press table: the table says what the press says.
        for name in ('DivideEmptyBeforeXtalRange', 'DivideBlanks', 'DivideTrailingBlank', 'LedNFactorOverflows'):
            row = next(row for row in press_table() if row['name'] == name)
            with self.subTest(row=name):
                self.page.fill(row)
                self.page.element('table-start').click()
                self.page.wait_for(lambda: self.page.state()['open'])
                expected = [('information', text) for text in row['messages']]
                if row['error'] is not None:
                    expected.append(('error', row['error']))
                self.assertEqual(self.page.finish(), expected)

    def test_stop_keeps_the_rows_so_far(self):
        self.set_range('0.5', '20', '0.00001')
        self.page.element('table-start').click()
        self.page.wait_for(lambda: 'Computing… ' in self.page.element('table-status').text)
        self.page.element('table-stop').click()
        status = self.page.element('table-status').text
        self.assertRegex(status, r'^Stopped after [0-9,]+ of 1,950,001 crystals\.$')
        done = int(status.split()[2].replace(',', ''))
        # All LED: one pass, one line a crystal.
        self.page.wait_for(lambda: self.page.element('table-grid').get_attribute('aria-rowcount') == str(done + 1))
        csv = self.download_csv('kelvara-all-led-crystals.csv')
        self.assertEqual(len(csv.splitlines()), done + 1)

    def test_millions_of_crystals_with_the_page_answering(self):
        """The largest tables the form takes: a press answered while the
        worker's rows come in, and the rows at both ends. The longest task of
        the page's main thread is probed from the click on and printed; the
        goal (100 ms) is `make bench`'s, a shared machine's load being no
        part of a test."""
        driver = self.browser.driver
        for crystals, (start, end, step), first, last in [
                (1950001, ('0.5', '20', '0.00001'), '0.5:0.5002:0.00001', '19.9998:20:0.00001'),
                (10000000, ('0.5', '10.499999', '0.000001'), '0.5:0.50002:0.000001', '10.49998:10.499999:0.000001')]:
            with self.subTest(crystals=crystals):
                self.browser.open(self.server.url)
                self.set_range(start, end, step)
                driver.execute_script(LONG_TASKS)
                self.page.element('table-start').click()
                self.page.wait_for(lambda: 'Computing… ' in self.page.element('table-status').text)
                self.assertEqual([kind for kind, _ in self.page.press()], ['information'])
                self.assertEqual(self.page.results(), KeyboardTest.PRESSED)
                self.page.wait_for(lambda: 'with constants' in self.page.element('table-status').text, timeout=400)
                self.assertIn(f'{crystals:,} crystals', self.page.element('table-status').text)
                longest = max(driver.execute_script('return window.longTasks'), default=0)
                print(f'\n{crystals:,} crystals: longest task {longest:.0f} ms', file=sys.stderr)
                # All LED: one pass, one line a crystal.
                self.assertEqual(self.page.element('table-grid').get_attribute('aria-rowcount'), str(crystals + 1))
                top = self.view_lines('top')
                self.assertEqual(top, self.cli_csv('all-led', [], first).splitlines()[1:][:len(top)])
                bottom = self.view_lines('end')
                self.assertEqual(bottom, self.cli_csv('all-led', [], last).splitlines()[1:][-len(bottom):])

    # The crystals the plot's x axis names: whole multiples of 1, 2 or 5 times
    # a power of ten, between the range's ends.
    TICKS = [
        ('the_whole_range', ('0.5', '20', '0.001'), '2 4 6 8 10 12 14 16 18 20'),
        ('one_megahertz', ('1', '2', '0.001'), '1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 1.9 2'),
        ('kilohertz', ('10', '10.05', '0.001'), '10 10.01 10.02 10.03 10.04 10.05'),
        ('off_the_steps', ('3.3', '17.7', '0.001'), '4 6 8 10 12 14 16'),
    ]

    def test_the_x_axis_names_round_crystals(self):
        for name, crystals, ticks in self.TICKS:
            with self.subTest(range=name):
                self.set_range(*crystals)
                self.compute()
                self.assertEqual(self.page.element('plot').get_attribute('data-x-ticks'), ticks)

    def test_a_range_past_the_limit_is_refused_with_a_message(self):
        self.set_range('0.5', '20', '0.000001')
        self.page.element('table-start').click()
        self.page.wait_for(lambda: 'cannot be used' in self.page.element('table-status').text)
        self.assertFalse(self.page.element('table-view').is_displayed())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--press-table', required=True)
    parser.add_argument('--cli', required=True)
    ARGS, rest = parser.parse_known_args()
    if not os.path.isfile(ARGS.page):
        print(f'{ARGS.page} is missing: `make web` builds it', file=sys.stderr)
        return 1
    read_field_table()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
