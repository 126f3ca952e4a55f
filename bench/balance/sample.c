/* SPDX-FileCopyrightText: 2026 The Parentheses checker developers
 * SPDX-License-Identifier: GPL-3.0-or-later
 *
 * A real C program for the check's benchmark to read: counts the words of its input in a hash
 * table and prints the most frequent ones. It builds with "cc -std=c99 sample.c".
 */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Must be a power of two: buckets are picked with hash & (size - 1), and table_grow only doubles,
   so the size stays one. */
#define INITIAL_BUCKETS 64
#define MAX_WORD 128
/* Multiplies before dividing, so 64 buckets give 48 and the 49th distinct word makes the table
   grow. */
#define LOAD_LIMIT(n) ((n) * 3 / 4)

struct entry {
    char *word;
    unsigned long count;
    struct entry *next;
};

struct table {
    struct entry **buckets;
    size_t size;
    size_t used;
};

/* FNV-1a: cheap, and good enough for words. */
static unsigned long hash(const char *s)
{
    unsigned long h = 2166136261ul;
    while (*s != '\0') {
        h ^= (unsigned char)*s++;
        h *= 16777619ul;
    }
    return h;
}

static void *checked(void *p)
{
    if (p == NULL) {
        fprintf(stderr, "out of memory\n");
        exit(EXIT_FAILURE);
    }
    return p;
}

static void table_init(struct table *t, size_t size)
{
    t->buckets = checked(calloc(size, sizeof *t->buckets));
    t->size = size;
    t->used = 0;
}

static void table_grow(struct table *t)
{
    struct table bigger;
    size_t i;

    table_init(&bigger, t->size * 2);
    for (i = 0; i < t->size; i++) {
        struct entry *e = t->buckets[i];
        while (e != NULL) {
            /* Saved first, because relinking the entry into its new chain overwrites e->next. */
            struct entry *next = e->next;
            /* Going from 64 to 128 buckets adds one bit to the mask, so an entry from bucket 5
               lands in 5 or 69. */
            size_t at = hash(e->word) & (bigger.size - 1);
            e->next = bigger.buckets[at];
            bigger.buckets[at] = e;
            e = next;
        }
    }
    bigger.used = t->used;
    /* Frees only the old bucket array; the entries were moved, not copied, and now hang from the
       new one. */
    free(t->buckets);
    *t = bigger;
}

static void table_add(struct table *t, const char *word)
{
    size_t at = hash(word) & (t->size - 1);
    struct entry *e;

    for (e = t->buckets[at]; e != NULL; e = e->next) {
        if (strcmp(e->word, word) == 0) {
            e->count++;
            return;
        }
    }
    e = checked(malloc(sizeof *e));
    e->word = checked(malloc(strlen(word) + 1));
    strcpy(e->word, word);
    e->count = 1;
    e->next = t->buckets[at];
    t->buckets[at] = e;
    if (++t->used > LOAD_LIMIT(t->size))
        table_grow(t);
}

static int by_count(const void *a, const void *b)
{
    const struct entry *x = *(const struct entry *const *)a;
    const struct entry *y = *(const struct entry *const *)b;
    /* Higher counts sort first and equal ones alphabetically. Comparing avoids squeezing an
       unsigned long difference into an int. */
    if (x->count != y->count)
        return x->count < y->count ? 1 : -1;
    return strcmp(x->word, y->word);
}

/* Reads one word of letters, digits and apostrophes, lowered; 0 at the end of the input. */
static int read_word(FILE *in, char *word)
{
    int c;
    size_t n = 0;

    /* The character that ends this loop is kept in c and becomes the first of the word below. */
    while ((c = getc(in)) != EOF && !(isalnum(c) || c == '\''))
        ;
    while (c != EOF && (isalnum(c) || c == '\'')) {
        /* Keeps at most 127 characters, leaving room for the terminator; the rest of a longer word
           is read and dropped, so it doesn't count as another word. */
        if (n + 1 < MAX_WORD)
            word[n++] = (char)tolower(c);
        c = getc(in);
    }
    word[n] = '\0';
    return n > 0;
}

int main(int argc, char **argv)
{
    struct table t;
    struct entry **all;
    char word[MAX_WORD];
    size_t i, n = 0;
    long shown = argc > 1 ? strtol(argv[1], NULL, 10) : 10;

    table_init(&t, INITIAL_BUCKETS);
    while (read_word(stdin, word))
        table_add(&t, word);

    /* The extra slot keeps the request above zero on empty input, where malloc(0) may return NULL
       and checked would exit. */
    all = checked(malloc((t.used + 1) * sizeof *all));
    for (i = 0; i < t.size; i++) {
        struct entry *e;
        for (e = t.buckets[i]; e != NULL; e = e->next)
            all[n++] = e;
    }
    qsort(all, n, sizeof *all, by_count);
    for (i = 0; i < n && (long)i < shown; i++)
        printf("%8lu %s\n", all[i]->count, all[i]->word);
    return 0;
}
