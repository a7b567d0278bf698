"""Debian's chromium, headless, driven through python3-selenium and
chromium-driver, with a fresh profile, no network of its own and nothing
downloaded; and the page of the browser edition loaded into it."""

import http.server
import json
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


class Browser:
    """One headless chromium. `lang` is the browser's language (and so the
    page's decimal separator); `downloads` a folder downloads go to;
    `scripts=False` runs none of a page's scripts (the driver's still run)."""

    def __init__(self, lang='en-US', width=1000, height=900, dark=False, downloads=None, scripts=True):
        self.profile = tempfile.mkdtemp(prefix='kelvara-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                         '--disable-background-networking', '--disable-component-update', '--disable-sync',
                         '--disable-default-apps', '--disable-extensions', '--no-default-browser-check',
                         f'--user-data-dir={self.profile}', f'--window-size={width},{height}', f'--lang={lang}']:
            options.add_argument(argument)
        if dark:
            options.add_argument('--force-dark-mode')
            options.add_argument('--blink-settings=preferredColorScheme=0')
        prefs = {'intl.accept_languages': lang}
        if downloads:
            prefs.update({'download.default_directory': downloads, 'download.prompt_for_download': False})
        if not scripts:
            prefs['profile.managed_default_content_settings.javascript'] = 2
        options.add_experimental_option('prefs', prefs)
        options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
        self.driver = webdriver.Chrome(options=options, service=Service(CHROMEDRIVER))
        self.driver.set_script_timeout(60)
        if downloads:
            self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                        {'behavior': 'allow', 'downloadPath': downloads})
        if dark:
            self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia',
                                        {'features': [{'name': 'prefers-color-scheme', 'value': 'dark'}]})

    def open(self, url, timeout=30):
        """Loads the page and waits until its core is ready."""
        self.driver.get(url)
        deadline = time.monotonic() + timeout
        while not self.driver.execute_script('return document.documentElement.dataset.ready === "true"'):
            if time.monotonic() > deadline:
                raise AssertionError(f'the page did not get ready: {self.driver.get_log("browser")}')
            time.sleep(0.02)

    def requests(self):
        """The addresses the browser asked for since the last call, each with
        the address of the document that asked."""
        asked = []
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                params = message['params']
                asked.append((params['request']['url'], params.get('documentURL', '')))
        return asked

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class PageServer:
    """A static web server on the loopback address for the page's folder."""

    def __init__(self, page):
        folder, self.name = os.path.split(os.path.abspath(page))

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Quiet)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f'http://127.0.0.1:{self.server.server_address[1]}/{self.name}'

    def close(self):
        self.server.shutdown()
        self.server.server_close()
