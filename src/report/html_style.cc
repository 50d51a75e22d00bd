#include "report/html_style.h"

namespace arvelt {

// Tables scroll sideways on a phone and charts scale to the width; in
// print nothing scrolls and bars keep their colour. A table's first cell
// is its name or subject, every later one a figure; in a ranked table the
// row number is the style sheet's counter, drawn as a cell of its own. In
// the rest of a table ranked by a count ("ties"), a row holds one count:
// its ranks first, then its names, one a line.
const char* const HTML_STYLE =
    "body{font-family:system-ui,sans-serif;color:#222;background:#fff;margin:0 auto;"
    "max-width:60rem;padding:0 .75rem 1rem;line-height:1.35}\n"
    "h1{font-size:1.35rem;overflow-wrap:anywhere;margin-bottom:.3rem}\n"
    "h2{font-size:1.1rem;margin:1.5rem 0 .4rem;border-bottom:1px solid #ccc}\n"
    ".note{font-weight:normal;color:#555;font-size:.9em;overflow-wrap:anywhere}\n"
    "header p{margin:.2rem 0}\n"
    "nav ul{list-style:none;margin:.4rem 0;padding:0;display:flex;flex-wrap:wrap;gap:.15rem 1rem}\n"
    "a{color:#2a5d94}\n"
    ".scroll{overflow-x:auto}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "th,td,.ranked tbody tr::before{padding:.12rem .5rem;border-bottom:1px solid #e3e3e3;"
    "text-align:left;vertical-align:top}\n"
    "th.n,td+td,th+td{text-align:right;white-space:nowrap}\n"
    "td:first-child{overflow-wrap:anywhere;min-width:8rem}\n"
    ".ranked tbody{counter-reset:row}\n"
    ".ranked tbody tr{counter-increment:row}\n"
    ".ranked tbody tr::before{content:counter(row);display:table-cell;text-align:right}\n"
    ".ties td:first-child{min-width:0;text-align:right;white-space:nowrap}\n"
    ".ties td+td{text-align:left;white-space:pre-line;overflow-wrap:anywhere}\n"
    ".ties td+td+td{text-align:right;white-space:nowrap}\n"
    "tfoot th,tfoot td{border-top:2px solid #999;font-weight:bold}\n"
    "table.top{width:100%;max-width:44rem}\n"
    "th.bar{width:50%;min-width:5rem}\n"
    "td[style]{background:linear-gradient(#3b6ea5,#3b6ea5) 0 .25em/max(var(--w),2px) .8em "
    "no-repeat content-box}\n"
    "ul.versions{margin:.1rem 0 0;padding-left:1rem;font-size:.9em;color:#555}\n"
    "details{margin:.3rem 0}\n"
    "summary{cursor:pointer;color:#2a5d94}\n"
    "dl.summary{display:grid;grid-template-columns:max-content auto;gap:.1rem 1rem;margin:0}\n"
    "dl.summary dd{margin:0;font-variant-numeric:tabular-nums;overflow-wrap:anywhere}\n"
    "svg.chart{display:block;width:100%;max-width:30rem;height:auto}\n"
    "svg.chart text{font-family:system-ui,sans-serif;font-size:11px;fill:#222}\n"
    "div.days{max-width:44rem;margin-bottom:.5rem}\n"
    "div.days p{margin:0 0 .2rem}\n"
    "svg.columns{display:block;width:100%;height:7rem;border-top:1px dashed #ccc;"
    "border-bottom:1px solid #555}\n"
    "svg.months{display:block;width:100%}\n"
    "svg.months text{font-family:system-ui,sans-serif;font-size:12px;fill:#222}\n"
    "svg .bar{fill:#3b6ea5}\n"
    "svg .axis{stroke:#555}\n"
    "svg .grid{stroke:#ccc;stroke-dasharray:2 3}\n"
    "svg.chart .missing{fill:#888}\n"
    "footer{margin-top:2rem;color:#555;font-size:.85em}\n"
    "@media print{body{max-width:none;font-size:10pt}.scroll{overflow:visible}"
    "h2{break-after:avoid}tr,svg.chart{break-inside:avoid}"
    "td[style],svg.chart .bar{print-color-adjust:exact;-webkit-print-color-adjust:exact}}\n";

}  // namespace arvelt
