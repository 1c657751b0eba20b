#!/usr/bin/perl
# Checks that what README.md names exists, so the README stays true:
# - every `make` target and variable it names is in the Makefile;
# - every repository path it names (and every docs/ link) exists;
# - every tool it names is built, and every verb, kind and --option it quotes
#   for a tool is in that tool's usage (`TOOL --help`, `TOOL VERB --help`);
# - every menu path "Menu > Item" in README.md and docs/*.md is made of texts
#   the string tables or the sources hold;
# - its layout of src/ lists every src/ folder once, and only those;
# - every docs/*.md file is linked from it;
# - the headless commands of its tour run, on a fresh sample folder.
#
# usage: check_readme.pl SOURCE_DIR BIN_DIR
# Prints one line per fault and exits 1 when there is any.

use strict;
use warnings;
use File::Temp qw(tempdir);
use IPC::Open3;

my ($root, $bin) = @ARGV;
die "usage: check_readme.pl SOURCE_DIR BIN_DIR\n" unless defined $bin && -d $root && -d $bin;

my @faults;
sub fault { push @faults, join('', @_) }

sub slurp {
  my ($path) = @_;
  open(my $fh, '<:encoding(UTF-8)', $path) or die "cannot read $path: $!\n";
  local $/;
  my $text = <$fh>;
  close $fh;
  return $text;
}

# Runs a program with an argument list; returns its standard output and error
# together, and its exit status.
sub run_capture {
  my @argv = @_;
  local %ENV = %ENV;
  $ENV{QT_QPA_PLATFORM} = 'offscreen';
  my ($in, $out);
  my $pid = eval { open3($in, $out, undef, @argv) };
  return ("cannot start $argv[0]: $@", 127) unless $pid;
  close $in;
  local $/;
  my $text = <$out> // '';
  waitpid($pid, 0);
  return ($text, $? >> 8);
}

my $readme = slurp("$root/README.md");
my $makefile = slurp("$root/Makefile");
my @docs = sort glob("$root/docs/*.md");

# --- The README's code: indented blocks and inline spans -------------------

# Lines of indented code blocks (4 or more spaces after a blank line or
# another code line), with their section.
my (@block_lines, $section);
{
  my ($prev_blank, $in_code) = (1, 0);
  for my $line (split /\n/, $readme) {
    $section = $1 if $line =~ /^##\s+(.*)/;
    if ($line =~ /^\s*$/) {
      $prev_blank = 1;
      next;
    }
    if ($line =~ /^ {4,}\S/ && ($prev_blank || $in_code)) {
      $in_code = 1;
      (my $code = $line) =~ s/^\s+//;
      push @block_lines, [$code, $section // ''];
    } else {
      $in_code = 0;
    }
    $prev_blank = 0;
  }
}
# Continued lines joined.
my @block_commands;
for (my $i = 0; $i < @block_lines; ++$i) {
  my ($code, $sec) = @{$block_lines[$i]};
  while ($code =~ s/\\\s*$// && $i + 1 < @block_lines) {
    $code .= ' ' . $block_lines[++$i][0];
  }
  push @block_commands, [$code, $sec];
}

# The prose: the README without its code blocks.
my $prose = join("\n", grep { !(/^ {4,}\S/) } split /\n/, $readme);

# Inline code spans, whitespace collapsed.
my @spans;
while ($prose =~ /`([^`]+)`/g) {
  (my $s = $1) =~ s/\s+/ /g;
  push @spans, $s;
}

# --- Shell words ------------------------------------------------------------

sub shell_words {
  my ($text) = @_;
  my @words;
  my $word;
  while (length $text) {
    if ($text =~ s/^\s+//) {
      push @words, $word if defined $word;
      undef $word;
    } elsif ($text =~ s/^'([^']*)'//) {
      $word = ($word // '') . $1;
    } elsif ($text =~ s/^"((?:[^"\\]|\\.)*)"//) {
      $word = ($word // '') . $1;
    } elsif ($text =~ s/^#.*// && !defined $word) {
      last;
    } elsif ($text =~ s/^([^\s'"]+)//) {
      $word = ($word // '') . $1;
    } else {
      $word = ($word // '') . substr($text, 0, 1, '');
    }
  }
  push @words, $word if defined $word;
  return @words;
}

# --- make targets and variables ----------------------------------------------

my %targets = map { $_ => 1 } ($makefile =~ /^([A-Za-z][\w-]*)\s*:(?!=)/mg);

sub check_make {
  my ($where, @words) = @_;
  for my $w (@words[1 .. $#words]) {
    last if $w =~ /^[#;|&]/;
    if ($w =~ /^([A-Z_][A-Z0-9_]*)=/) {
      fault("$where: make variable $1 is not used in the Makefile")
        unless $makefile =~ /\$\($1\)|^$1\s*[?:]?=/m;
    } elsif ($w =~ /^[a-z][\w-]*$/) {
      fault("$where: make target '$w' is not in the Makefile") unless $targets{$w};
    }
  }
}

# --- Tools --------------------------------------------------------------------

my $tool_re = qr/^(?:build\/bin\/)?(quorvane-[a-z]+|zestrel-tool|Quorvane2003|zestrel)$/;
my %programs = map { $_ => 1 } qw(Quorvane2003 zestrel);  # windows: never run here
my %usage_of;
# The tools' usage is asked for in a folder of its own, with a home of its
# own, so nothing they might write lands anywhere else.
my $scratch = tempdir('readme-usage-XXXXXX', TMPDIR => 1, CLEANUP => 1);

# `TOOL --help`, or for a verb `TOOL VERB` without arguments, which prints
# that verb's usage.
sub usage_text {
  my ($tool, $verb) = @_;
  my $key = $tool . ' ' . ($verb // '');
  return $usage_of{$key} if exists $usage_of{$key};
  local %ENV = %ENV;
  $ENV{HOME} = $scratch;
  $ENV{XDG_CONFIG_HOME} = "$scratch/.config";
  $ENV{XDG_DATA_HOME} = "$scratch/.local/share";
  require Cwd;
  my $here = Cwd::getcwd();
  chdir $scratch or die "cannot enter $scratch: $!\n";
  my ($text) = run_capture('timeout', '30', "$bin/$tool", defined $verb ? ($verb) : ('--help'));
  chdir $here;
  return $usage_of{$key} = $text;
}

sub has_word {
  my ($text, $word) = @_;
  return $text =~ /(?<![\w-])\Q$word\E(?![\w-])/;
}

sub tool_exists {
  my ($where, $tool) = @_;
  return 1 if -x "$bin/$tool";
  fault("$where: $tool is not built in $bin");
  return 0;
}

# A value, not a verb: paths, numbers, variables, placeholders.
sub is_value { $_[0] !~ /^[a-z][a-z0-9-]*$/ }

# Checks a tool's verb (the first lowercase word among its arguments that is
# not an option's value) and its --options against its usage.
sub check_tool_words {
  my ($where, $tool, @args) = @_;
  return unless tool_exists($where, $tool);
  return if $programs{$tool};
  my $verb;
  for my $i (0 .. $#args) {
    my $a = $args[$i];
    last if $a =~ /^[|;&>]/;
    next if $a =~ /^-/;
    next if $i > 0 && $args[$i - 1] =~ /^--[\w-]+$/ && $args[$i - 1] ne '--help'
      && !has_word(usage_text($tool), $a);
    next if is_value($a);
    $verb = $a;
    last;
  }
  my $usage = usage_text($tool);
  if (defined $verb) {
    fault("$where: '$tool $verb': '$verb' is not in `$tool --help`") unless has_word($usage, $verb);
    $usage .= usage_text($tool, $verb);
  }
  for my $a (@args) {
    last if $a =~ /^[|;&>]/;
    next unless $a =~ /^(--[a-z][\w-]*)/;
    fault("$where: '$tool ... $1' is not in its usage") unless has_word($usage, $1);
  }
}

sub check_command {
  my ($where, $text) = @_;
  for my $part (split /\s*(?:\|\||&&|\||;)\s*/, $text) {
    my @words = shell_words($part);
    next unless @words;
    if ($words[0] eq 'make') {
      check_make($where, @words);
      next;
    }
    for my $i (0 .. $#words) {
      if ($words[$i] =~ $tool_re) {
        check_tool_words($where, $1, @words[$i + 1 .. $#words]);
        last;
      }
    }
  }
}

check_command("README code block", $_->[0]) for @block_commands;
for my $span (@spans) {
  my @w = shell_words($span);
  next unless @w;
  check_command("README `$span`", $span) if $w[0] eq 'make' || $w[0] =~ $tool_re;
}

# In a list item that starts with a tool, the item's other spans are that
# tool's verbs and options.
{
  my @items;
  for my $line (split /\n/, $prose) {
    if ($line =~ /^- (.*)/) { push @items, $1 }
    elsif ($line =~ /^\s+\S/ && @items) { $items[-1] .= " $line" }
    else { push @items, '' }
  }
  for my $item (@items) {
    my @s = ($item =~ /`([^`]+)`/g);
    next unless @s && $s[0] =~ $tool_re;
    my $tool = $1;
    next if $programs{$tool} || !tool_exists("README item `$tool`", $tool);
    for my $s (@s[1 .. $#s]) {
      my @w = shell_words($s);
      next unless @w;
      if ($w[0] =~ /^--/ || ($w[0] =~ /^[a-z][a-z0-9-]*$/ && $w[0] ne $tool)) {
        check_tool_words("README item `$tool`", $tool, @w);
      }
    }
  }
}

# --- Paths ----------------------------------------------------------------------

my $repo_dirs = qr/(?:src|docs|tools|tests|scripts|resources|apps|bench|cmake)/;
my %app_names = map { $_ => 1 } (join('', map { slurp($_) } glob("$root/apps/*/main.cpp")) =~ /setApplicationName\("([^"]+)"\)/g);
my $code_text;
sub code_text {
  return $code_text if defined $code_text;
  $code_text = $makefile;
  for my $dir ("$root/src", "$root/apps", "$root/scripts") {
    my @stack = ($dir);
    while (my $d = pop @stack) {
      opendir(my $dh, $d) or next;
      for my $e (readdir $dh) {
        next if $e =~ /^\./;
        my $p = "$d/$e";
        if (-d $p) { push @stack, $p }
        elsif ($p =~ /\.(?:cpp|h)$|\/scripts\//) { $code_text .= slurp($p) }
      }
      closedir $dh;
    }
  }
  return $code_text;
}

sub check_path {
  my ($where, $path) = @_;
  $path =~ s/[.,:;)]+$//;
  return if $path =~ /[<>*\$]/;
  if ($path =~ /^build\/bin\/([\w-]+)$/) {
    fault("$where: $path is not built") unless -x "$bin/$1";
  } elsif ($path =~ /^$repo_dirs\//) {
    fault("$where: $path does not exist") unless -e "$root/$path";
  } elsif ($path =~ /^~\/\.(?:config|local\/share)\/Quorvane\/([^\/]+)(.*)$/) {
    my ($app, $rest) = ($1, $2);
    $app =~ s/\.ini$//;
    fault("$where: $path: no program is called $app") unless $app_names{$app};
    for my $part (grep { length } split /\//, $rest) {
      fault("$where: $path: '$part' is not in the code") unless code_text() =~ /["\/]\Q$part\E["\/]?/;
    }
  }
}

for my $span (@spans) {
  for my $w (shell_words($span)) {
    check_path("README `$span`", $w) if $w =~ /^(?:build\/bin\/|$repo_dirs\/|~\/)/;
  }
}
for my $c (@block_commands) {
  for my $w (shell_words($c->[0])) {
    check_path("README code block", $w) if $w =~ /^(?:build\/bin\/|$repo_dirs\/)/;
  }
}
for my $file ("$root/README.md", @docs) {
  my $text = slurp($file);
  (my $name = $file) =~ s/^\Q$root\E\///;
  my $dir = $name =~ /^docs\// ? 'docs/' : '';
  while ($text =~ /\]\(([^)#\s]+)\)/g) {
    my $target = $1;
    next if $target =~ /^[a-z]+:/;
    check_path("$name link", $dir . $target);
  }
}

# --- Menu paths -----------------------------------------------------------------

my %texts;
for my $table (glob("$root/resources/strings/*.tsv"), glob("$root/resources/strings/*/*.tsv")) {
  for my $line (split /\n/, slurp($table)) {
    next if $line =~ /^#/;
    my (undef, $t) = split /\t/, $line, 2;
    next unless defined $t;
    $t =~ s/&(?!&)//g;
    $t =~ s/\s+$//;
    $texts{$t} = 1;
  }
}
$texts{$_} = 1 for (code_text() =~ /"((?:[^"\\\n]|\\.)+)"/g);

sub known { my $t = shift; $t =~ s/^\s+|\s+$//g; return $texts{$t} }

sub check_menus {
  my ($name, $text) = @_;
  # Prose only: no code blocks, code spans or table rows.
  $text = join("\n", grep { !/^ {4,}\S/ && !/^\|/ } split /\n/, $text);
  $text =~ s/`[^`]*`/ /g;
  my $stop = qr/[.,;:()"'!?]/;
  for my $para (split /\n\s*\n/, $text) {
    $para =~ s/\s+/ /g;
    $para =~ s/\*\*//g;
    my @seg = split / > /, $para, -1;
    next if @seg < 2;
    for my $i (0 .. $#seg) {
      my $s = $seg[$i];
      my $item = $i > 0 && $i < $#seg && $s !~ $stop;
      if ($item) {
        next if known($s);
        # Or the end of one path and the start of the next ("A > B and C > D").
        my @w = split / /, $s;
        my $split;
        for my $k (0 .. $#w - 1) {
          next unless known(join(' ', @w[0 .. $k]));
          for my $m ($k + 1 .. $#w) { $split ||= known(join(' ', @w[$m .. $#w])) }
        }
        fault("$name: menu item '$s' is not a known text") unless $split;
        next;
      }
      if ($i > 0) {
        # The last item of a path: the longest run of words after ">" that
        # is a known text.
        my ($tail) = $s =~ /^([^.,;:()"'!?]*)/;
        my @w = split / /, $tail;
        my $found;
        for (my $k = $#w; $k >= 0 && !$found; --$k) { $found = known(join(' ', @w[0 .. $k])) }
        fault("$name: menu '... > $tail': no known text starts it") unless $found;
      }
      if ($i < $#seg) {
        # The first item of a path: the longest run of words before ">"
        # that is a known text.
        my $head = (split /$stop\s*/, " $s ")[-1] // '';
        $head =~ s/^\s+|\s+$//g;
        my @w = split / /, $head;
        my $found;
        for (my $k = 0; $k <= $#w && !$found; ++$k) { $found = known(join(' ', @w[$k .. $#w])) }
        fault("$name: menu '$head > ...': no known text ends it") unless $found;
      }
    }
  }
}
check_menus('README.md', $readme);
for my $doc (@docs) {
  (my $name = $doc) =~ s/^\Q$root\E\///;
  check_menus($name, slurp($doc));
}

# --- Layout and docs ----------------------------------------------------------------

{
  my ($layout) = $readme =~ /^## Layout[^\n]*\n(.*?)(?=^## |\z)/ms;
  fault("README.md has no Layout section") unless defined $layout;
  my %listed;
  $listed{$1}++ while defined $layout && $layout =~ /^- `src\/([^\/`]+)\/?`/mg;
  opendir(my $dh, "$root/src") or die;
  my @folders = grep { !/^\./ && -d "$root/src/$_" } readdir $dh;
  closedir $dh;
  for my $f (@folders) {
    my $n = $listed{$f} // 0;
    fault("Layout lists src/$f/ $n times") unless $n == 1;
  }
  for my $f (keys %listed) {
    fault("Layout lists src/$f/, which does not exist") unless -d "$root/src/$f";
  }
  for my $doc (@docs) {
    (my $name = $doc) =~ s/^\Q$root\E\///;
    fault("README.md does not name $name") unless $readme =~ /\Q$name\E/;
  }
}

# --- The tour's headless commands run -------------------------------------------------

{
  my $work = tempdir('readme-check-XXXXXX', TMPDIR => 1, CLEANUP => 1);
  mkdir "$work/home";
  my ($out, $status) = run_capture("$bin/quorvane-inspect", 'make-samples', "$work/samples");
  fault("quorvane-inspect make-samples failed: $out") if $status != 0;
  for my $c (@block_commands) {
    my ($code, $sec) = @$c;
    next unless $sec =~ /tour/i;
    my @w = shell_words($code);
    next unless @w;
    next if $w[0] =~ /^\w+=/ || $code =~ /&\s*$|\/dev\//;
    my ($tool) = map { /$tool_re/ ? $1 : () } @w;
    next unless ($tool && $tool =~ /^quorvane-(?:inspect|render)$/) || $w[0] eq 'printf';
    (my $run = $code) =~ s{(?<![\w/])/tmp/}{$work/}g;
    $run =~ s{(?<![\w/])build/bin/}{$bin/}g;
    local %ENV = %ENV;
    $ENV{S} = "$work/samples";
    $ENV{HOME} = "$work/home";
    $ENV{XDG_CONFIG_HOME} = "$work/home/.config";
    $ENV{XDG_DATA_HOME} = "$work/home/.local/share";
    require Cwd;
    my $here = Cwd::getcwd();
    chdir $work or die "cannot enter $work: $!\n";
    ($out, $status) = run_capture('timeout', '120', '/bin/bash', '-c', $run);
    chdir $here;
    fault("tour command failed ($status): $code\n$out") if $status != 0;
  }
}

print "$_\n" for @faults;
print scalar(@faults) ? scalar(@faults) . " fault(s)\n" : "README.md: every name checked\n";
exit(@faults ? 1 : 0);
