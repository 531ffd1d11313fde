"""The site of the reader's stress test: a few categories, novels and
chapters whose every list row and paragraph says which page it came from,
so that a test can tell whether a list holds exactly one page's rows and the
chapter box whole chapters.

  ""                     root: four categories, sort/1.html to sort/4.html
  sort/C.html            the novels of category C; row k of n has the cover
                         address cover/cC-k-of-n.jpg
  modules/article/search.php?searchkey=K
                         every novel whose title holds K (none for an empty
                         K); row k of n has cover/sHEX-k-of-n.jpg, HEX being
                         the GBK bytes of K in hexadecimal capitals
  novel/I.html           novel I's page: one cover block, to toc/I.html
  toc/I.html             its table of contents: chapter c of m links to
                         chapter/I-c-of-m.html, shown as "TITLE·c"
  chapter/I-c-of-m.html  paragraph p of P reads "〔I-c〕p/P 第I部第c章第p段。"

Novel rows carry the novel page address novel/I.html and the author "作者I".
Every page is small enough for its list never to scroll.
"""

import markup
from search_key import search_key

# number, title, category. Titles share characters and letters so that a
# search key matches several novels, never more than a list shows at once.
NOVELS = [
    (1, "青山记", 1), (2, "青云志", 1), (3, "山海经注", 1), (4, "云中书", 1), (5, "远山ab", 1),
    (6, "白云a传", 2), (7, "青衫客", 2), (8, "山居笔记", 2), (9, "江湖b录", 2),
    (10, "云深处", 3), (11, "青灯", 3), (12, "山河b梦", 3), (13, "明月集", 3), (14, "北风", 3),
    (15, "ab青山", 3), (16, "夜雨", 4), (17, "孤城", 4), (18, "风云ab", 4),
]
CATEGORIES = {1: "甲类", 2: "乙类", 3: "丙类", 4: "丁类"}


def chapters_of(novel):
    return 2 + novel % 4


def paragraphs_of(novel, chapter):
    return 1 + (novel + chapter) % 3


def paragraph_text(novel, chapter, p, count):
    return "〔{0}-{1}〕{2}/{3} 第{0}部第{1}章第{2}段。".format(novel, chapter, p, count)


def _title(novel):
    return next(title for n, title, _ in NOVELS if n == novel)


def _rows(base, novels, page_id):
    count = len(novels)
    return [markup.novel_entry("{0}novel/{1}.html".format(base, n),
                               "{0}cover/{1}-{2}-of-{3}.jpg".format(base, page_id, k, count),
                               _title(n), "作者{0}".format(n), "{0}author/{1}.html".format(base, n))
            for k, n in enumerate(novels, start=1)]


def _root(base, query):
    links = [markup.category_link("{0}sort/{1}".format(base, c), name) for c, name in CATEGORIES.items()]
    return markup.page("压力书库", '<div class="nav"><ul>\r\n' + "\r\n".join(links) + '\r\n</ul></div>\r\n')


def _category(category):
    def build(base, query):
        novels = [n for n, _, c in NOVELS if c == category]
        return markup.novel_list_page(CATEGORIES[category], _rows(base, novels, "c{0}".format(category)))
    return build


def _search(base, query):
    key = search_key(query)
    novels = [n for n, title, _ in NOVELS if key and key in title]
    page_id = "s" + key.encode("gbk").hex().upper()
    return markup.novel_list_page("搜索", _rows(base, novels, page_id))


def _novel(novel):
    def build(base, query):
        block = markup.cover_block("{0}toc/{1}.html".format(base, novel),
                                   "{0}cover/{1}.jpg".format(base, novel), _title(novel))
        return markup.novel_page(_title(novel), "作者{0}".format(novel), [block])
    return build


def _toc(novel):
    def build(base, query):
        count = chapters_of(novel)
        links = [markup.toc_link("{0}chapter/{1}-{2}-of-{3}.html".format(base, novel, c, count),
                                 "第{0}章".format(c), "{0}·{1}".format(_title(novel), c))
                 for c in range(1, count + 1)]
        return markup.toc_page(_title(novel), links)
    return build


def _chapter(novel, chapter):
    def build(base, query):
        count = paragraphs_of(novel, chapter)
        return markup.chapter_page("{0}·{1}".format(_title(novel), chapter),
                                   [paragraph_text(novel, chapter, p, count) for p in range(1, count + 1)])
    return build


PAGES = {"": _root, "modules/article/search.php": _search}
PAGES.update({"sort/{0}.html".format(c): _category(c) for c in CATEGORIES})
for _n, _, _ in NOVELS:
    PAGES["novel/{0}.html".format(_n)] = _novel(_n)
    PAGES["toc/{0}.html".format(_n)] = _toc(_n)
    for _c in range(1, chapters_of(_n) + 1):
        PAGES["chapter/{0}-{1}-of-{2}.html".format(_n, _c, chapters_of(_n))] = _chapter(_n, _c)
