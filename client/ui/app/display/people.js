// Who ticked a job, as the signed-in person reads it.

export function who(userId) {
  const me = BL.S.session;
  if (me && userId != null && String(userId) === String(me.user_id)) return T('you');
  return (userId != null && BL.name(userId)) || T('a colleague');
}
