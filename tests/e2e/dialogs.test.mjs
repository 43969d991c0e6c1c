// Modals, toasts and the error bar in a real browser page.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, skipReason, startServer, until } from './support/harness.mjs';

const skip = skipReason();

describe('dialogs, toasts and the error bar', { skip }, () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser({ serviceWorkers: 'block' });
    page = browser.page;
    await page.goto(server.url);
    await page.locator('#loginform').waitFor();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('a modal keeps itself open while its button says so, and Enter presses the primary button', async () => {
    await page.evaluate(() => {
      globalThis.presses = 0;
      modal('Name <it>', '<input id="nm"><textarea id="ta"></textarea>', [
        { label: 'Cancel' },
        {
          label: 'Save',
          primary: true,
          run(el) {
            globalThis.presses += 1;
            if (!el.querySelector('#nm').value) {
              el.querySelector('#mmsg').textContent = 'Please enter a name.';
              return true;
            }
            return undefined;
          },
        },
      ]);
    });
    assert.equal(await page.locator('#mtitle').textContent(), 'Name <it>');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'nm', 'the first field has the focus');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#mmsg').textContent(), 'Please enter a name.');
    await page.locator('#ta').click();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#ta').inputValue(), '\n', 'Enter in a text area adds a line');
    assert.equal(await page.evaluate(() => presses), 1);
    await page.locator('#nm').fill('Ann');
    await page.locator('[data-mb="1"]').click();
    await until('the modal to close', async () => (await page.locator('#modalhost').innerHTML()) === '');
    assert.equal(await page.evaluate(() => [presses, UI.modal, document.getElementById('scrim').hidden]).then(String), '2,,true');

    await page.evaluate(() => confirmBox('Remove?', 'Remove <b>it</b>', 'Remove', () => (globalThis.removed = true)));
    assert.equal(await page.locator('.modal-body p').textContent(), 'Remove <b>it</b>');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => [UI.modal, globalThis.removed]).then(String), ',');
  });

  test('a disabled button carrying an action does nothing', async () => {
    await page.evaluate(() => document.getElementById('main').insertAdjacentHTML('beforeend',
      '<button id="off" data-act="lang" disabled><span id="offLabel">x</span></button>'));
    await page.evaluate(() => document.getElementById('offLabel').click());
    assert.equal(await page.evaluate(() => UI.modal), null);
    await page.evaluate(() => document.getElementById('off').remove());
  });

  test('a new toast replaces the one showing, and Undo runs once', async () => {
    await page.evaluate(() => toast('first'));
    await page.evaluate(() => toast('second'));
    assert.equal(await page.locator('#toast').textContent(), 'second');
    await page.evaluate(() => toastUndo('Removed', () => (globalThis.undone = (globalThis.undone ?? 0) + 1)));
    await page.locator('#toast button').click();
    assert.equal(await page.evaluate(() => [undone, document.getElementById('toast').classList.contains('show')]).then(String), '1,false');
  });

  test('Control-Z presses a showing Undo from wherever the focus is, but not in a text box', async () => {
    await page.evaluate(() => {
      globalThis.undone = 0;
      document.getElementById('main').insertAdjacentHTML('beforeend', '<input id="typing">');
      toastUndo('Removed', () => (globalThis.undone += 1));
    });
    await page.locator('#typing').focus();
    await page.keyboard.press('Control+z');
    assert.equal(await page.evaluate(() => undone), 0, 'a text box keeps its own undo');
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Control+z');
    assert.equal(await page.evaluate(() => [undone, document.getElementById('toast').classList.contains('show')]).then(String), '1,false');
    await page.keyboard.press('Control+z');
    assert.equal(await page.evaluate(() => undone), 1, 'a hidden toast is not pressed again');
    await page.evaluate(() => document.getElementById('typing').remove());
  });

  test('an error nothing caught shows the bar with its file and line; a tap or its close key removes it', async () => {
    // a handler from a file of its own, so the error names it
    await page.route('**/boom.js', (route) => route.fulfill({
      contentType: 'text/javascript',
      body: "const b = document.createElement('button');\nb.id = 'boom';\nb.addEventListener('click', () => { throw new Error('kaput'); });\ndocument.body.append(b);\n",
    }));
    await page.addScriptTag({ url: '/boom.js' });
    await page.locator('#boom').click();
    const bar = page.locator('#apperr');
    const said = page.locator('#apperr .apperr-msg');
    await bar.waitFor();
    assert.match(await said.textContent(), /^Something went wrong: kaput — boom\.js:3 {2}\(tap to close; please send a screenshot\)$/);
    await page.evaluate(() => {
      Promise.reject(new Error('later'));
    });
    await until('the second error', async () => (await said.textContent()).includes('later'));
    await page.evaluate(() => showAppError('ResizeObserver loop limit exceeded'));
    assert.match(await said.textContent(), /later/);
    await bar.click();
    assert.equal(await bar.count(), 0);

    // from the keyboard: its close button
    await page.evaluate(() => showAppError('again'));
    await page.locator('#apperr .apperr-close').focus();
    await page.keyboard.press('Enter');
    assert.equal(await bar.count(), 0);
  });

  test('colour themes swap the named colours and back', async () => {
    const look = () => page.evaluate(() => [getComputedStyle(document.body).backgroundColor,
      getComputedStyle(document.querySelector('#loginform .btn.primary')).backgroundColor]);
    const cases = [
      ['slate', ['rgb(234, 238, 242)', 'rgb(59, 90, 117)']],
      ['colourblind', ['rgb(234, 240, 239)', 'rgb(0, 114, 178)']],
      [null, ['rgb(243, 241, 251)', 'rgb(214, 66, 15)']],
    ];
    for (const [theme, want] of cases) {
      await page.evaluate((t) => (t ? document.documentElement.setAttribute('data-theme', t) : document.documentElement.removeAttribute('data-theme')), theme);
      assert.deepEqual(await look(), want, String(theme));
    }
    const owed = await page.evaluate(() => {
      document.documentElement.setAttribute('data-theme', 'colourblind');
      const s = getComputedStyle(document.documentElement);
      const v = [s.getPropertyValue('--debt').trim(), s.getPropertyValue('--over-sh').trim()];
      document.documentElement.removeAttribute('data-theme');
      return v;
    });
    assert.deepEqual(owed, ['#D55E00', '#F7D9C0']);
  });
});
