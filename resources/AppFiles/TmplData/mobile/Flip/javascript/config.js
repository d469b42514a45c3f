// The book's settings; the lines below are written for each book.
var bookConfig = {};
var language = [];
var pageEditor = [];
${fbbook.options}
