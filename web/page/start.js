// start.js - the page's entry, its one module script: starts the page.
// Everything else is in modules that a test can import without a document.
import { startPage } from './main.js';

startPage();
