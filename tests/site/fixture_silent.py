"""Root page for categories whose server never answers: the first category
lies under the site's /silent path, which takes the request and holds the
connection without a byte of answer; the second is the small category of
the novels fixture (novels 7 and 8); the third lies under the site's /stall
path, which sends its status line and then its header lines a byte at a
time, slower than the fetch waits for one."""

import markup


def _root(base, query):
    site = base[:base.index("/fixture/")]
    links = [
        markup.category_link(site + "/silent/sort/1", "无人应答"),
        markup.category_link(site + "/fixture/novels/sort/2", "武侠修真"),
        markup.category_link(site + "/stall/sort/1?every=35000&for=40000", "头部停滞"),
    ]
    return markup.page("青禾书库", "<ul>\r\n" + "\r\n".join(links) + "\r\n</ul>\r\n")


PAGES = {
    "": _root,
}
