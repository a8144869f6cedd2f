import { expect, test } from 'vitest';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

// The player's icon sprite travels with the interface files instead of coming
// from Plyr's public network; the copy must follow the installed Plyr, whose
// controls name the icons inside it.
test('the bundled icon sprite is the installed Plyr’s own', () => {
  const read = (relative: string) => fs.readFileSync(fileURLToPath(new URL(relative, import.meta.url)), 'utf8');
  expect(read('../assets/plyr.svg')).toBe(read('../../node_modules/plyr/dist/plyr.svg'));
});
