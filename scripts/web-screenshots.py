#!/usr/bin/python3
"""Screenshots of the browser edition in headless chromium, at a desktop and a
phone width, light and dark: the form after a press with its box open, and the
crystal table. web-screenshots.py PAGE OUTPUT_FOLDER"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402


def shoot(page, folder, name, width, height, dark):
    browser = Browser(width=width, height=height, dark=dark)
    driver = browser.driver
    try:
        if width < 600:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 2, 'mobile': True})
        browser.open('file://' + os.path.abspath(page))
        driver.save_screenshot(os.path.join(folder, f'{name}-start.png'))
        Select(driver.find_element(By.ID, 'cmbSelect')).select_by_index(2)
        driver.find_element(By.ID, 'btnCalculate').click()
        time.sleep(0.3)
        driver.save_screenshot(os.path.join(folder, f'{name}-box.png'))
        for _ in range(2):
            driver.find_element(By.ID, 'box-ok').click()
            time.sleep(0.2)
        driver.execute_script('document.getElementById("files").scrollIntoView()')
        driver.save_screenshot(os.path.join(folder, f'{name}-files.png'))
        driver.find_element(By.ID, 'table-start').click()
        deadline = time.monotonic() + 60
        while 'with constants' not in driver.find_element(By.ID, 'table-status').text:
            if time.monotonic() > deadline:
                raise RuntimeError('the table did not finish')
            time.sleep(0.05)
        driver.execute_script('document.getElementById("table").scrollIntoView()')
        plot = driver.find_element(By.ID, 'plot')
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(driver).move_to_element_with_offset(plot, plot.size['width'] // 6, 0).perform()
        time.sleep(0.2)
        driver.save_screenshot(os.path.join(folder, f'{name}-table.png'))
    finally:
        browser.quit()


def main():
    page, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, width, height in [('desktop', 1100, 900), ('phone', 390, 844)]:
        for dark in (False, True):
            shoot(page, folder, f'{name}-{"dark" if dark else "light"}', width, height, dark)
    print(f'screenshots in {folder}')


if __name__ == '__main__':
    main()
