'use strict';
// The settings pages' toolkit: what typed colours and numbers become, and
// data-file pieces that stay readable whatever the user writes.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const toolkit = require('../../resources/dataFiles/PluginToolkit/toolkit.js');

describe('widget settings toolkit', () => {
  it('cleans colours', () => {
    const cases = [
      ['#1a2B3c', '#1A2B3C'], ['0xff0000', '#FF0000'], ['00ff00', '#00FF00'], [' #abc ', '#AABBCC'],
      ['#12345', null], ['red', null], ['#GGGGGG', null], ['', null], [null, null],
    ];
    for (const [text, expected] of cases) assert.equal(toolkit.cleanColour(text), expected, String(text));
  });

  it('cleans numbers into their range', () => {
    const cases = [
      ['12', 12], ['2,5', 2.5], [' 7.25 ', 7.25], ['-3', 0], ['500', 100], ['abc', 10], ['', 10], [undefined, 10],
    ];
    for (const [text, expected] of cases) assert.equal(toolkit.cleanNumber(text, 0, 100, 10), expected, String(text));
  });

  it('keeps markup and section ends out of the data file', () => {
    assert.equal(toolkit.escapeXml('a<b>&"c\''), 'a&lt;b&gt;&amp;&quot;c&apos;');
    const text = 'one ]]> two ]]>';
    const section = toolkit.cdata(text);
    // Read back the way an XML reader joins adjacent sections.
    const back = section.match(/<!\[CDATA\[([\s\S]*?)\]\]>/g).map((part) => part.slice(9, -3)).join('');
    assert.equal(back, text);
    assert.equal((section.match(/\]\]>/g) || []).length, 3);
  });
});
