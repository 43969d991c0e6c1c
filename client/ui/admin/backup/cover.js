// The cover over the whole window while a restore runs: its five steps, a bar
// that fills to the step's share, and the time since it appeared.

const STEPS = [
  /* i18n */ 'Saving a safety copy of the current data',
  /* i18n */ 'Uploading the file',
  /* i18n */ 'Unlocking the file',
  /* i18n */ 'Checking the backup',
  /* i18n */ 'Replacing the data',
];

const elapsed = (ms) => {
  const s = Math.floor(ms / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
};

export function openCover() {
  const started = Date.now();
  const el = document.createElement('div');
  el.id = 'bkcover';
  el.className = 'bkcover';
  el.innerHTML = `<div class="bkbox" role="dialog" aria-modal="true" aria-labelledby="bkcover-h" aria-describedby="bkstep">
<h2 id="bkcover-h">${esc(T('Restoring your backup'))}</h2>
<p><b>${esc(T('Please do not use the app until this finishes.'))}</b> ${esc(T('Anything changed now would be lost.'))}</p>
<p id="bkstep" class="bkstep" aria-live="polite"></p>
<div class="bkbar" role="progressbar" aria-labelledby="bkstep" aria-valuemin="0" aria-valuemax="5"><span></span></div>
<p id="bknote" class="bknote" aria-live="polite"></p>
<div id="bkask" class="bkask"></div>
<p class="bkelapsed" id="bkelapsed"></p>
</div>`;
  // Nothing under the cover can be reached, by pointer or by keyboard.
  const under = [...document.body.children].filter((c) => !c.inert);
  for (const c of under) c.inert = true;
  document.body.append(el);
  const $ = (sel) => el.querySelector(sel);
  const tick = () => {
    $('#bkelapsed').textContent = T('Elapsed {time}', { time: elapsed(Date.now() - started) });
  };
  tick();
  const timer = setInterval(tick, 1000);
  el.querySelector('.bkbox').tabIndex = -1;
  el.querySelector('.bkbox').focus();

  return {
    step(n, note = '') {
      // i18n: step names marked in STEPS
      $('#bkstep').textContent = T('Step {n} of 5: {name}', { n: String(n), name: T(STEPS[n - 1]) });
      $('.bkbar').setAttribute('aria-valuenow', String(n));
      $('.bkbar span').style.width = `${n * 20}%`;
      $('#bknote').textContent = note;
    },
    // A question in the box; gives true for `yes`.
    ask(text, yes, no) {
      const box = $('#bkask');
      box.innerHTML = `<p>${esc(text)}</p><div class="bkbtns"><button type="button" class="btn" data-ans="no">${esc(no)}</button>
<button type="button" class="btn primary" data-ans="yes">${esc(yes)}</button></div>`;
      box.querySelector('[data-ans=yes]').focus();
      return new Promise((resolve) => {
        box.onclick = (e) => {
          const answer = e.target.closest('[data-ans]')?.dataset.ans;
          if (!answer) return;
          box.innerHTML = '';
          resolve(answer === 'yes');
        };
      });
    },
    close() {
      clearInterval(timer);
      for (const c of under) c.inert = false;
      el.remove();
    },
  };
}
