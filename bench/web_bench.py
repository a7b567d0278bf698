#!/usr/bin/python3
"""The browser edition measured in Debian's chromium, headless: page load to
ready, one press (the core's call, and from the click to its box), the crystal
table 0.5 to 20 MHz in 1 kHz steps (19,501 crystals) for every project, tables
of 195,001, 1,950,001 and 10,000,000 crystals (the time until the table can be
used, the longest task of the page's main thread while the rows come, and the
page's JavaScript heap), and the longest task of a 1,000,000-character paste.

web_bench.py PAGE [--repeat N]
"""

import argparse
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Browser, PageServer  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

LONG_TASKS = '''
window.longTasks = [];
new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.longTasks.push(entry.duration); })
  .observe({ type: 'longtask' });
'''


def summary(name, values, unit='ms', goal=None):
    line = (f'{name:<44} median {statistics.median(values):8.1f} {unit}   min {min(values):8.1f}   '
            f'max {max(values):8.1f}   n={len(values)}')
    if goal is not None:
        line += f'   goal {goal} {unit}: {"met" if max(values) <= goal else "NOT met"}'
    print(line, flush=True)


def wait(condition, timeout=60):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError('waited in vain')
        time.sleep(0.005)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page')
    parser.add_argument('--repeat', type=int, default=5)
    args = parser.parse_args()
    server = PageServer(args.page)
    browser = Browser()
    driver = browser.driver
    try:
        print(f'browser edition: {args.page}, {os.path.getsize(args.page)} bytes, served from {server.url}')
        loads = []
        for _ in range(args.repeat):
            browser.open(server.url)
            loads.append(driver.execute_script('return window.kelvaraTimings.ready'))
        summary('page load to ready', loads)

        state = 'return [document.getElementById("box").open, document.documentElement.classList.contains("busy")]'
        core = []
        for _ in range(args.repeat * 2):
            started = driver.execute_script(
                'const t = performance.now(); document.getElementById("btnCalculate").click(); return t;')
            wait(lambda: driver.execute_script(state)[0])
            core.append(driver.execute_script('return window.kelvaraTimings.press'))
            driver.find_element(By.ID, 'box-ok').click()
            wait(lambda: not driver.execute_script(state)[1])
        summary('one press, the core (All LED, 10 MHz)', core)
        clicks = []
        for _ in range(args.repeat * 2):
            clicks.append(driver.execute_async_script('''
                const done = arguments[arguments.length - 1];
                const box = document.getElementById('box');
                const started = performance.now();
                new MutationObserver((changes, observer) => {
                  if (box.open) { observer.disconnect(); requestAnimationFrame(() => done(performance.now() - started)); }
                }).observe(box, { attributes: true });
                document.getElementById('btnCalculate').click();'''))
            driver.find_element(By.ID, 'box-ok').click()
            wait(lambda: not driver.execute_script(state)[1])
        summary('one press, from the click to its box painted', clicks)

        worst = []
        for position in range(11):
            browser.open(server.url)
            Select(driver.find_element(By.ID, 'cmbSelect')).select_by_index(position)
            times = []
            for _ in range(max(args.repeat // 2, 2)):
                driver.find_element(By.ID, 'table-start').click()
                wait(lambda: 'with constants' in driver.find_element(By.ID, 'table-status').text)
                times.append(driver.execute_script('return window.kelvaraTimings.table'))
            item = Select(driver.find_element(By.ID, 'cmbSelect')).first_selected_option.text
            name = re.split(r'\s+:', item.replace('\u00a0', ' '))[0].strip()
            summary(f'table of 19,501 crystals, {position:2} {name}', times, goal=2000)
            worst.append(max(times))
        print(f'table of 19,501 crystals, slowest project: {max(worst):.1f} ms (goal 2000 ms: '
              f'{"met" if max(worst) <= 2000 else "NOT met"})')

        for crystals, (start, end, step) in [(195001, ('0.5', '20', '0.0001')), (1950001, ('0.5', '20', '0.00001')),
                                             (10000000, ('0.5', '10.499999', '0.000001'))]:
            usable, longest, heap = [], [], []
            for _ in range(2 if crystals > 1000000 else max(args.repeat // 2, 2)):
                browser.open(server.url)
                for element_id, value in (('table-from', start), ('table-to', end), ('table-step', step)):
                    driver.execute_script('document.getElementById(arguments[0]).value = arguments[1]', element_id, value)
                driver.execute_script(LONG_TASKS)
                driver.find_element(By.ID, 'table-start').click()
                wait(lambda: 'with constants' in driver.find_element(By.ID, 'table-status').text, timeout=900)
                usable.append(driver.execute_script('return window.kelvaraTimings.table'))
                longest.append(max(driver.execute_script('return window.longTasks'), default=0))
                heap.append(driver.execute_script('return performance.memory.usedJSHeapSize') / 1e6)
            summary(f'table of {crystals:,} crystals, until usable', usable)
            summary(f'table of {crystals:,} crystals, longest task', longest, goal=100)
            summary(f'table of {crystals:,} crystals, JS heap', heap, unit='MB')

        browser.open(server.url)
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': server.url.rsplit('/', 1)[0], 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        driver.execute_async_script(
            'const done = arguments[arguments.length - 1]; navigator.clipboard.writeText("7".repeat(1000000)).then(done, done);')
        longest = []
        for element_id in ['edtXtal', 'edtIF', 'lbledtDivide', 'edtObserved', 'edtExpectedU'] * max(args.repeat // 5, 1):
            driver.execute_script(LONG_TASKS)
            driver.find_element(By.ID, element_id).click()
            ActionChains(driver).key_down(Keys.CONTROL).send_keys('a').send_keys('v').key_up(Keys.CONTROL).perform()
            wait(lambda: len(driver.execute_script('return document.activeElement.value')) == 32767)
            time.sleep(0.5)  # the address's update comes after a pause in typing
            longest.append(max(driver.execute_script('return window.longTasks'), default=0))
        summary('paste of 1,000,000 characters, longest task', longest, goal=100)
        print('  (the longest task includes chromium reading the clipboard before the page sees the paste)')
    finally:
        browser.quit()
        server.close()


if __name__ == '__main__':
    main()
