// The customer fields: company and contact, then the shown address.

import { esc } from '../../app/frame/esc.js';
import { L } from '../shared/fields.js';
import { newCustomerJobSection } from '../job/body.js';

// The language of the customer's notices: the company's unless chosen here.
function languageChoice(chosen) {
  const option = (id, name, lang = '') =>
    `<option value="${esc(id)}"${lang && ` lang="${esc(lang)}"`}${id === chosen ? ' selected' : ''}>${esc(name)}</option>`;
  // Each language is named in itself, and marked so, as screen readers then say it rightly.
  const choices = [option('', T("Company's language")), ...globalThis.LANGUAGES.map(([id, name]) => option(id, name, id))];
  return `<label class="field"><span>${esc(T('Language for notices'))}</span><select id="f_lang" name="f_lang">${choices.join('')}</select></label>`;
}

// `details`: from customerDetails (none for a new customer); `withJob` adds the
// job section of the "New customer" dialog.
export function customerBody(details, withJob = false) {
  const c = details?.customer?.data ?? {};
  const a = details?.address?.data ?? {};
  const k = details?.contact?.data ?? {};
  const grid = [
    L(T('Company (if any)'), 'f_company', c.company_name),
    '<span class="cell-empty"></span>',
    L(T('First name'), 'f_first', k.first_name, { autocomplete: 'off' }),
    L(T('Last name'), 'f_last', k.last_name, { autocomplete: 'off' }),
    L(T('Phone'), 'f_phone', k.phone, { type: 'tel' }),
    L(T('Mobile'), 'f_mobile', k.mobile, { type: 'tel' }),
    L(T('Email'), 'f_email', k.email, { type: 'email', class: 'wide' }),
    L(T('House / building'), 'f_house', a.house_no),
    L(T('Street'), 'f_line1', a.line1),
    L(T('Address line 2'), 'f_line2', a.line2),
    L(T('Town'), 'f_town', a.town),
    L(T('County'), 'f_county', a.county),
    L(T('Postcode'), 'f_post', a.postcode, { maxlength: 20 }),
  ].join('');
  // a new customer is asked by default; whether an address was given decides on saving
  const notices = details?.customer ? c.notices_email === true : true;
  const form = `<div class="formgrid">${grid}</div>
<div class="formgrid"><label class="check"><input type="checkbox" id="f_notices"${notices ? ' checked' : ''}> ${esc(T('Send notices by e-mail'))}</label>${languageChoice(c.language ?? '')}</div>`;
  if (!withJob) return form;
  return `${form}
<label class="check addjob"><input type="checkbox" id="f_addjob" checked> ${esc(T('Add a job for this customer'))}</label>
${newCustomerJobSection()}`;
}
