// Where a pop-over box goes beside the button that opened it: below the
// button, or above it when it would not fit below (only boxes that may go
// above), never closer than 10 units to the window's edges. A button scrolled
// out of sight below the window would take the box with it: the box stays in
// the window instead.

const EDGE = 10;
const GAP = 6;

// r: the button's rectangle; view: the window's inner width W and height H;
// box: the box's width w and height h.
export function placeBox(r, view, box, { mayGoAbove = true } = {}) {
  const { W, H } = view;
  const { w, h } = box;
  const below = r.bottom + GAP;
  let top;
  if (mayGoAbove && below + h + EDGE > H && r.top - h - GAP > EDGE) top = r.top - h - GAP;
  else top = Math.min(below, H - h - EDGE);
  return { top: Math.max(EDGE, Math.min(top, H - h - EDGE)), left: Math.max(EDGE, Math.min(r.left, W - w - EDGE)) };
}
