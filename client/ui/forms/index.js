// The record forms. The forms themselves arrive with their screens; until then
// no action is theirs.
globalThis.Forms = {};
