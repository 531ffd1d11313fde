"""Hostile pages for the reader's flows, beside a few ordinary ones that show
the reader still works after each.

  ""                 root: 正常 (sort/normal.html), 两万 (sort/big.html) and
                     截断 (sort/cut.html, cut in the middle of its fourth entry)
  badroot/           a root page with bytes that are no GBK, then a zero byte:
                     正常 (sort/normal.html), 坏?字 (its name holds such bytes,
                     sort/normal.html) and 零前 (sort/cut.html) before the zero
                     byte, 零后 after it
  sort/normal.html   four novels: 常规 (novel/normal.html), 回环, 慢滴, 长章
  sort/big.html      20,000 entries of about 1 KB each (about 20 MB): novel
                     number i (from 1) is 第i部 by 作者i at novel/big-i.html
  sort/cut.html      six entries 截断1 to 截断6; CUT_AFTER is where the root
                     link cuts it (?cut=N): entries 1 to 3 arrive whole
  novel/normal.html  its table of contents toc/normal.html: 第一章, 第二章
  novel/loop.html    302 Found to itself, without end
  novel/drip.html    its table of contents toc/drip.html?drip=DRIP_MS: three
                     chapters, sent in small pieces over about 10 s
  novel/huge.html    its table of contents: 长段 (chapter/huge.html, one
                     paragraph of 200 KB: HUGE_UNIT 6,400 times), then 第一章
  chapter/1.html, chapter/2.html
                     ordinary chapters of two and one paragraphs
"""

import fixtures
import markup

BIG_ENTRIES = 20000
BIG_ENTRY_BYTES = 1000
CUT_ENTRIES = 6
CUT_WHOLE = 3
DRIP_MS = 10000
HUGE_UNIT = "同一段落的文字一直写下去不换行，"
HUGE_REPEAT = 6400

_big_cache = {}


def _entry(base, name, title, author):
    return markup.novel_entry("{0}novel/{1}.html".format(base, name), "{0}cover/{1}.jpg".format(base, name),
                              title, author, "{0}author/{1}.html".format(base, name))


def big_page(base, query):
    """Built once per base: 20 MB take a while to format."""
    if base not in _big_cache:
        entries = []
        for i in range(1, BIG_ENTRIES + 1):
            entry = _entry(base, "big-{0}".format(i), "第{0}部".format(i), "作者{0}".format(i))
            pad = BIG_ENTRY_BYTES - len(entry.encode("gbk")) - 2  # 2: the CR LF between entries
            entries.append(entry.replace("</em>", "x" * max(0, pad) + "</em>", 1))
        _big_cache[base] = markup.novel_list_page("两万", entries).encode("gbk")
    return _big_cache[base]


def _cut_entries(base):
    return [_entry(base, "cut-{0}".format(i), "截断{0}".format(i), "某人") for i in range(1, CUT_ENTRIES + 1)]


def _cut_page(base, query):
    return markup.novel_list_page("截断", _cut_entries(base))


def cut_after(base):
    """Body bytes of sort/cut.html up to the middle of its fourth entry."""
    page = _cut_page(base, "").encode("gbk")
    fourth = _cut_entries(base)[CUT_WHOLE].encode("gbk")
    return page.index(fourth) + len(fourth) // 2


def _root(base, query):
    links = [
        markup.category_link(base + "sort/normal", "正常"),
        markup.category_link(base + "sort/big", "两万"),
        # The reader appends ".html" to what stands before "html": the query
        # ends in it.
        '<li><a href="{0}sort/cut.html?cut={1}&end=.html">截断</a></li>'.format(base, cut_after(base)),
    ]
    return markup.page("险恶书库", "<ul>\r\n" + "\r\n".join(links) + "\r\n</ul>\r\n")


def _bad_root(base, query):
    def link(path, name):
        return markup.category_link(base + path, name).encode("gbk")

    head = markup.HEAD.format(title="坏根").encode("gbk")
    return (head + b"<ul>\r\n" + link("sort/normal", "正常") + b"\r\n"
            # A lead byte before a space, bytes no GBK text holds, a lone trail-range byte.
            + b"\x81\x20\xff\xfe\x80\x7f\r\n"
            + markup.category_link(base + "sort/normal", "坏").encode("gbk")[:-len("</a></li>")]
            + b"\x81\x20\xff" + "字</a></li>".encode("gbk") + b"\r\n"
            + link("sort/cut", "零前") + b"\r\n"
            # A lone lead byte, then the zero byte: nothing after it is text.
            + b"\xd6\x00"
            + link("sort/normal", "零后") + b"\r\n</ul>\r\n" + markup.TAIL.encode("gbk"))


def _novel(name, toc):
    def build(base, query):
        block = markup.cover_block(base + toc, "{0}cover/{1}.jpg".format(base, name), name)
        return markup.novel_page(name, "某人", [block])
    return build


def _toc(title, chapters):
    def build(base, query):
        return markup.toc_page(title, [markup.toc_link(base + path, text, text) for path, text in chapters])
    return build


def _loop(base, query):
    return fixtures.Answer(302, b"moved", ["Location: {0}novel/loop.html".format(base)])


PAGES = {
    "": _root,
    "badroot/": _bad_root,
    "sort/normal.html": lambda base, query: markup.novel_list_page("正常", [
        _entry(base, "normal", "常规", "某人"), _entry(base, "loop", "回环", "某人"),
        _entry(base, "drip", "慢滴", "某人"), _entry(base, "huge", "长章", "某人")]),
    "sort/big.html": big_page,
    "sort/cut.html": _cut_page,
    "novel/normal.html": _novel("常规", "toc/normal.html"),
    "novel/loop.html": _loop,
    "novel/drip.html": _novel("慢滴", "toc/drip.html?drip={0}".format(DRIP_MS)),
    "novel/huge.html": _novel("长章", "toc/huge.html"),
    "toc/normal.html": _toc("常规", [("chapter/1.html", "第一章"), ("chapter/2.html", "第二章")]),
    "toc/drip.html": _toc("慢滴", [("chapter/1.html", "滴一"), ("chapter/2.html", "滴二"),
                                  ("chapter/1.html", "滴三")]),
    "toc/huge.html": _toc("长章", [("chapter/huge.html", "长段"), ("chapter/1.html", "第一章")]),
    "chapter/1.html": lambda base, query: markup.chapter_page("第一章", ["第一章第一段。", "第一章第二段。"]),
    "chapter/2.html": lambda base, query: markup.chapter_page("第二章", ["第二章唯一段。"]),
    "chapter/huge.html": lambda base, query: markup.chapter_page("长段", [HUGE_UNIT * HUGE_REPEAT]),
}
