// Until the screens exist, the page says so plainly.
document.addEventListener('DOMContentLoaded', () => {
  document.getElementById('app').textContent = 'The Orvella! Rezevo client is not built yet.';
});
