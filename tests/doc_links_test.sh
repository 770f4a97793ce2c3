#!/bin/sh
# Every relative link in README.md and docs/*.md leads somewhere: the file
# (or picture) exists, and a #anchor names a heading of the Markdown file it
# points into, with the anchor GitHub makes of that heading. A section that
# moves leaves such links behind, and nothing else would notice.
# Usage: doc_links_test.sh ROOT
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The checker, in perl (perl-base is in every Debian): GitHub's anchors keep
# Unicode letters and numbers, which awk here cannot tell from punctuation.
# Arguments: the Markdown files to read, relative to the current folder.
# Prints "FILE:LINE: TARGET: why" for each broken link; fails if any.
checker='
use strict;
use warnings;

# GitHub: the heading text, lower case, with everything but letters, marks,
# numbers, "_", "-" and spaces taken out, each space made a "-".
sub anchor_of {
    my ($text) = @_;
    $text =~ s/!?\[([^\]]*)\]\([^)]*\)/$1/g;  # a link in a heading shows its text
    $text = lc $text;
    $text =~ s/^\s+|\s+$//g;
    $text =~ s/[^\p{L}\p{M}\p{N}\p{Pc} -]//g;
    $text =~ s/ /-/g;
    return $text;
}

# Calls back with each line outside fenced code blocks, and its number.
sub each_line_outside_code {
    my ($file, $callback) = @_;
    open(my $in, "<", $file) or return 0;
    my $fence = "";
    while (my $line = <$in>) {
        $line =~ s/\r?\n$//;
        if ($fence eq "" && $line =~ /^\s*(`{3,}|~{3,})/) { $fence = $1; next; }
        if ($fence ne "") {
            my $mark = substr($fence, 0, 1);
            $fence = "" if $line =~ /^\s*(\Q$mark\E+)\s*$/ && length($1) >= length($fence);
            next;
        }
        $callback->($line, $.);
    }
    close $in;
    return 1;
}

# The anchors of a Markdown file: a repeated heading gets -1, -2, ... as on GitHub.
my %anchors_of_file;
sub anchors {
    my ($file) = @_;
    return $anchors_of_file{$file} if exists $anchors_of_file{$file};
    my (%anchors, %repeats);
    each_line_outside_code($file, sub {
        my ($line) = @_;
        return unless $line =~ /^ {0,3}#{1,6}(?:\s+(.*?))?(?:\s+#+)?\s*$/;
        my $base = anchor_of(defined $1 ? $1 : "");
        my $anchor = $base;
        while (exists $anchors{$anchor}) { $anchor = $base . "-" . ++$repeats{$base}; }
        $anchors{$anchor} = 1;
    });
    return $anchors_of_file{$file} = \%anchors;
}

sub unescape {
    my ($text) = @_;
    return $text unless $text =~ /%[0-9A-Fa-f]{2}/;
    utf8::encode($text);
    $text =~ s/%([0-9A-Fa-f]{2})/chr(hex($1))/ge;
    utf8::decode($text);
    return $text;
}

my ($links, $broken) = (0, 0);
for my $file (@ARGV) {
    (my $folder = $file) =~ s{[^/]*$}{};
    my $read = each_line_outside_code($file, sub {
        my ($line, $number) = @_;
        $line =~ s/(`+).*?\1//g;  # code spans hold no links
        my @targets = $line =~ /\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)/g;
        push @targets, $1 if $line =~ /^ {0,3}\[[^\]]+\]:\s*<?([^\s>]+)/;  # [name]: target
        for my $target (@targets) {
            next if $target =~ /^[A-Za-z][A-Za-z0-9+.-]*:/;  # https:, mailto: lead outside
            $links++;
            my ($path, $anchor) = $target =~ /^([^#]*)(?:#(.*))?$/;
            my $to = $path eq "" ? $file : $folder . unescape($path);
            my $why;
            if (!-e $to) {
                $why = "no such file";
            } elsif (defined $anchor) {
                if ($to !~ /\.md$/i || -d $to) {
                    $why = "an anchor into a file without headings";
                } elsif (!anchors($to)->{unescape($anchor)}) {
                    $why = "no heading in $to has the anchor #$anchor";
                }
            }
            next unless $why;
            print "$file:$number: $target: $why\n";
            $broken++;
        }
    });
    if (!$read) { print "$file: cannot be read\n"; $broken++; }
}
if ($links == 0) { print "no links found: the links are not being read\n"; exit 1; }
exit($broken ? 1 : 0);
'
check() { perl -CSDA -e "$checker" -- "$@"; }

# First the checker itself, on documents made here whose every link it must
# judge right: a checker that passed everything would pass any README.
mkdir -p "$work/sample/docs"
printf 'picture\n' >"$work/sample/docs/picture.png"
cat >"$work/sample/README.md" <<'EOF'
# Sample

![A picture](docs/picture.png) ![A lost picture](docs/lost.png)
See [用户说明](#用户说明), [the hot key](#the-hot-key),
[speed](#speed-and-safety-measured), [notes](docs/notes.md#notes-1)
and [notes again](docs/notes.md#notes-2).
The [first notes](docs/notes.md#notes) but no [such file](docs/none.md),
no [such heading](#nowhere), none [inside code](#not-a-heading).
Not links: `[code](nowhere.md)`, [a site](https://example.com/x.md), [mail](mailto:a@b.c).
A [picture's heading](docs/picture.png#top) and [a long way round](../sample/docs/notes.md).

## 用户说明
## The hot key
### Speed and safety, measured

```
# Not a heading
```
[reference]: docs/gone.md
EOF
cat >"$work/sample/docs/notes.md" <<'EOF'
# Notes
## Notes
Back to the [README](../README.md#sample) and to [its pictures](../docs/picture.png).
EOF
cat >"$work/expected" <<'EOF'
README.md:3: docs/lost.png: no such file
README.md:6: docs/notes.md#notes-2: no heading in docs/notes.md has the anchor #notes-2
README.md:7: docs/none.md: no such file
README.md:8: #nowhere: no heading in README.md has the anchor #nowhere
README.md:8: #not-a-heading: no heading in README.md has the anchor #not-a-heading
README.md:10: docs/picture.png#top: an anchor into a file without headings
README.md:19: docs/gone.md: no such file
EOF
if (cd "$work/sample" && check README.md docs/notes.md) >"$work/found"; then
  cat "$work/found"
  fail "the checker passed documents with broken links"
fi
diff "$work/expected" "$work/found" >"$work/diff" || { cat "$work/diff"; fail "the checker misjudged the sample's links"; }

# Then the project's documents.
cd "$root"
set -- README.md
for doc in docs/*.md; do
  if [ -f "$doc" ]; then set -- "$@" "$doc"; fi
done
if ! check "$@"; then
  fail "broken links in the documents above"
fi
echo "every relative link in $* leads to a file and heading that exist"
