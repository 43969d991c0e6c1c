// A press on something that can be dragged (a row's grip, a tab), with a mouse,
// a pen or a finger. A mouse or pen picks up at once. A finger first scrolls
// the page: it picks up only once held still for a moment, and from then on
// its moves no longer scroll. A press becomes a drag only after moving a few
// pixels; less is a plain click. Escape or a cancelled pointer ends it without
// a drop, and the click that follows a drag is swallowed.
//
// Bundled into both the app and Admin, so it keeps no state of its own: each
// source element carries its own press.

const HOLD_MS = 350;
const GIVE_UP_PX = 8;
const SWALLOW_MS = 120;
const BUZZ_MS = 12;

// The release would otherwise also press what lies under the pointer.
function swallowNextClick() {
  const until = Date.now() + SWALLOW_MS;
  const swallow = (e) => {
    removeEventListener('click', swallow, true);
    if (Date.now() > until) return;
    e.stopPropagation();
    e.preventDefault();
  };
  addEventListener('click', swallow, true);
  setTimeout(() => removeEventListener('click', swallow, true), SWALLOW_MS);
}

// Makes `source` a place where presses may start drags.
// - `grab(e)`: the element a press at e.target picks up, or null to ignore it;
// - `threshold`: how far (px, across or down) an armed press moves to become a drag;
// - `holdToArm`: whether a finger must be held before it picks up;
// - `start(press)`, `move(press)`: the drag began, the pointer moved (press.x, press.y);
// - `end(press, dropped)`: a drag that had begun is over.
export function dragSource(source, { grab, threshold, holdToArm = true, start, move, end }) {
  let press = null;

  const stop = (dropped) => {
    const p = press;
    press = null;
    clearTimeout(p.timer);
    removeEventListener('pointermove', onMove);
    removeEventListener('pointerup', onUp);
    removeEventListener('pointercancel', onCancel);
    removeEventListener('keydown', onKey, true);
    p.el.classList.remove('lifted');
    if (!p.started) return;
    swallowNextClick();
    end(p, dropped);
  };

  function onMove(e) {
    if (e.pointerId !== press.id) return;
    press.x = e.clientX;
    press.y = e.clientY;
    const dx = Math.abs(press.x - press.x0);
    const dy = Math.abs(press.y - press.y0);
    if (!press.armed) {
      if (dx > GIVE_UP_PX || dy > GIVE_UP_PX) stop(false); // a scroll: the page has it
      return;
    }
    if (!press.started) {
      if (dx < threshold && dy < threshold) return;
      press.started = true;
      start(press);
    }
    move(press);
  }
  const onUp = (e) => e.pointerId === press.id && stop(true);
  const onCancel = (e) => e.pointerId === press.id && stop(false);
  // Caught before every other key handler, and goes no further.
  function onKey(e) {
    if (e.key !== 'Escape') return;
    e.stopPropagation();
    e.preventDefault();
    stop(false);
  }

  source.addEventListener('pointerdown', (e) => {
    if (press || (e.pointerType === 'mouse' && e.button !== 0)) return;
    const el = grab(e);
    if (!el) return;
    const touch = e.pointerType === 'touch';
    if (!touch) e.preventDefault(); // no text selection from a mouse press
    press = { id: e.pointerId, el, touch, x0: e.clientX, y0: e.clientY, x: e.clientX, y: e.clientY, armed: !touch || !holdToArm, started: false, timer: 0 };
    if (!press.armed) {
      press.timer = setTimeout(() => {
        press.armed = true;
        el.classList.add('lifted');
        navigator.vibrate?.(BUZZ_MS);
      }, HOLD_MS);
    }
    addEventListener('pointermove', onMove);
    addEventListener('pointerup', onUp);
    addEventListener('pointercancel', onCancel);
    addEventListener('keydown', onKey, true);
  });
  // Once armed, a finger's moves drag instead of scrolling. The listener sits on
  // the source itself, so the browser waits for it before it scrolls.
  source.addEventListener('touchmove', (e) => press?.armed && e.cancelable && e.preventDefault(), { passive: false });
  // A held finger would otherwise open the page's menu or start a selection.
  source.addEventListener('contextmenu', (e) => press?.touch && e.preventDefault());
}

// On every display frame while `live()` holds: when the pointer is within
// `edge` px of the scroller's top or bottom, or beyond, scroll towards that
// edge by a quarter of the distance into the zone (at most 24 px a frame).
// `scroller()` gives the scrolling element, or null for the window.
export function edgeScroll({ live, pointerY, scroller, edge, after }) {
  const MAX_STEP = 24;
  const frame = () => {
    if (!live()) return;
    const box = scroller();
    const rect = box ? box.getBoundingClientRect() : { top: 0, bottom: innerHeight };
    const y = pointerY();
    let step = 0;
    if (y < rect.top + edge) step = -Math.min(MAX_STEP, Math.ceil((rect.top + edge - y) / 4));
    else if (y > rect.bottom - edge) step = Math.min(MAX_STEP, Math.ceil((y - (rect.bottom - edge)) / 4));
    if (step) {
      if (box) box.scrollTop += step;
      else scrollBy(0, step);
      after();
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
