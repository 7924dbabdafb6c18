#pragma once
// The few HTML entities a folder-view page escapes its titles with.

#include <QString>

namespace torvelina {

// Replaces, in this order, &lt; &gt; &quot; &#39; &nbsp;, then decimal references "&#N;", then
// &amp; last (so an escaped entity comes out as the entity's text). A reference to no valid
// character (a surrogate, a number past U+10FFFF) gives U+FFFD.
QString unescapeFolderViewText(const QString& text);

}  // namespace torvelina
