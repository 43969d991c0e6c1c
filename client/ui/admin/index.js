// The administration screens. They arrive with their own screens; until then
// no action or section is theirs.
globalThis.Admin = {};
