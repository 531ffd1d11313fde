"""A site for closing the reader while a table of contents is loading.

One category whose novels differ only in how their table of contents
answers: held back for a given time (?hold=MS, counted from the request's
arrival) or long enough to be filled row by row for seconds. The site keeps
count of the table-of-contents requests that have arrived, so that a test
closes the window while the worker is known to wait:

  arrivals            the number of table-of-contents requests so far
"""

import threading
import time

import markup

CHAPTERS_IN_LONG_TOC = 3000

# (title, table of contents path); the row order of the novel list.
NOVELS = [
    ("候三百", "toc/short?hold=300"),
    ("候七百", "toc/short?hold=700"),
    ("候一秒半", "toc/short?hold=1500"),
    ("候四秒", "toc/short?hold=4000"),
    ("候一分", "toc/short?hold=60000"),
    ("三千章", "toc/long"),
]

_lock = threading.Lock()
_arrivals = 0


def _root(base, query):
    return markup.root_page(base, [(1, "离场")])


def _novel_list(base, query):
    entries = [markup.novel_entry("{0}novel/{1}".format(base, n), "{0}cover/{1}.jpg".format(base, n), title,
                                  "某作者", "{0}author/{1}".format(base, n))
               for n, (title, _) in enumerate(NOVELS)]
    return markup.novel_list_page("离场", entries)


def _novel(number):
    title, toc = NOVELS[number]

    def build(base, query):
        return markup.novel_page(title, "某作者", [markup.cover_block(base + toc, base + "cover.jpg", title)])
    return build


def _hold(query):
    for pair in query.split("&"):
        name, _, value = pair.partition("=")
        if name == "hold" and value.isdigit():
            return int(value) / 1000.0
    return 0.0


def _toc(chapters):
    def build(base, query):
        global _arrivals
        with _lock:
            _arrivals += 1
        time.sleep(_hold(query))
        links = [markup.toc_link("{0}chapter/{1}".format(base, n), "第{0}章".format(n), "第{0}章".format(n))
                 for n in range(1, chapters + 1)]
        return markup.toc_page("离场", links)
    return build


def _arrival_count(base, query):
    with _lock:
        return str(_arrivals)


PAGES = {
    "": _root,
    "sort/1.html": _novel_list,
    "toc/short": _toc(3),
    "toc/long": _toc(CHAPTERS_IN_LONG_TOC),
    "arrivals": _arrival_count,
}
PAGES.update({"novel/{0}".format(n): _novel(n) for n in range(len(NOVELS))})
