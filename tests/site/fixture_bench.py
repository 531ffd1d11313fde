"""The site of the start-up and memory benchmark (scripts/bench.sh): sizes
of a heavy reader's day rather than of a test.

  ""                     root: two categories, sort/1.html and sort/2.html
  sort/1.html            500 novels, all with the novel page novel/1.html
  sort/2.html            the hostile site's 20,000 entries of about 1 KB each
  novel/1.html           one cover block, to toc/1.html
  toc/1.html             5,000 chapters, chapter/C.html
  chapter/C.html         about 3,000 characters in 30 paragraphs
"""

import fixture_hostile
import markup

NOVELS = 500
CHAPTERS = 5000
PARAGRAPHS = 30
# About a hundred characters, as a paragraph of a web novel has.
SENTENCE = ("山路转过第{0}道弯，远处的村子升起炊烟，他停下脚步，把行囊换到另一边肩上，"
            "想起临行前师父说过的话：走得慢不要紧，只是不要回头。第{1}章第{2}段。")


def _root(base, query):
    return markup.root_page(base, [(1, "五百本"), (2, "两万")])


def _category(base, query):
    return markup.novel_list_page("五百本", [
        markup.novel_entry("{0}novel/1.html".format(base), "{0}cover/{1}.jpg".format(base, n),
                           "长路{0}".format(n), "作者{0}".format(n), "{0}author/{1}.html".format(base, n))
        for n in range(1, NOVELS + 1)])


def _novel(base, query):
    block = markup.cover_block("{0}toc/1.html".format(base), "{0}cover/1.jpg".format(base), "长路1")
    return markup.novel_page("长路1", "作者1", [block])


def _toc(base, query):
    return markup.toc_page("长路1", [
        markup.toc_link("{0}chapter/{1}.html".format(base, c), "第{0}章".format(c), "第{0}章 行路".format(c))
        for c in range(1, CHAPTERS + 1)])


def _chapter(chapter):
    def build(base, query):
        return markup.chapter_page("第{0}章 行路".format(chapter),
                                   [SENTENCE.format(chapter % 97 + 1, chapter, p) for p in range(1, PARAGRAPHS + 1)])
    return build


PAGES = {"": _root, "sort/1.html": _category, "sort/2.html": fixture_hostile.big_page, "novel/1.html": _novel,
         "toc/1.html": _toc}
PAGES.update({"chapter/{0}.html".format(c): _chapter(c) for c in range(1, CHAPTERS + 1)})
