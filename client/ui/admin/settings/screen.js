// The Settings screen: its three tab panels, all drawn every time and the
// ones not open hidden.

import { generalHtml } from './general.js';
import { listCardHtml } from './lists.js';
import { systemHtml } from './system.js';
import { armTabKeys, openTab, panelHtml, tabBarHtml } from './tabs.js';

let noticesCard = () => '';

// The markup of the Customer notices card, handed in by its owner (Settings stays unaware of it).
export function setNoticesCard(html) {
  noticesCard = html;
}

export function renderSettings(main) {
  const open = openTab(UI.settingsTab);
  main.innerHTML = `<section class="settings" aria-labelledby="settingsTitle">
<p class="kicker">${esc(T('Your company'))}</p>
<h1 class="title" id="settingsTitle">${esc(T('Settings'))}</h1>
${tabBarHtml(open)}
${panelHtml('lists', open, `<div class="setgrid">${listCardHtml('service')}${listCardHtml('payment_method')}${noticesCard()}</div>`)}
${panelHtml('general', open, `<div class="setgrid">${generalHtml()}</div>`)}
${panelHtml('data', open, `<div class="setgrid">${systemHtml()}</div>`)}
</section>`;
  armTabKeys(main.querySelector('.settabs'));
}
