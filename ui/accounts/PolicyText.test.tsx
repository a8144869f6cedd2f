import { describe, expect, test } from 'vitest';
import { render } from '@testing-library/react';
import { PolicyText } from './PolicyText';

/** The rendered markup, with bold runs as [b]…[/b] and breaks as |. */
function shown(texto: string): string {
  const { container } = render(<PolicyText texto={texto} />);
  let out = '';
  container.childNodes.forEach((node) => {
    if (node.nodeName === 'STRONG') out += `[b]${node.textContent}[/b]`;
    else if (node.nodeName === 'BR') out += '|';
    else out += node.textContent;
  });
  return out;
}

describe('PolicyText', () => {
  test.each([
    ['a word, a bold word, a break, a third word', 'uno **dos**<br/>tres', 'uno [b]dos[/b]|tres'],
    ['"<br/>" inside a bold run stays visible', 'a **x<br/>y** b', 'a [b]x<br/>y[/b] b'],
    ['only the exact five characters break', 'a<br>b<br />c<br/>d', 'a<br>b<br />c|d'],
    ['the shortest run is bold', '**a** y **b**', '[b]a[/b] y [b]b[/b]'],
    ['a lone pair stays visible', 'hola ** mundo', 'hola ** mundo'],
    ['four asterisks give an empty bold run', 'a****b', 'a[b][/b]b'],
    ['a run never crosses a line break', 'a **b\nc** d', 'a **b\nc** d'],
    ['an HTML tag is shown as text', '<img src=x onerror=alert(1)> <b>no</b>', '<img src=x onerror=alert(1)> <b>no</b>'],
    ['an entity is shown as text', '&amp; &lt;', '&amp; &lt;'],
  ])('%s', (_case, texto, expected) => {
    expect(shown(texto)).toBe(expected);
  });

  test('never creates elements from the text', () => {
    const { container } = render(<PolicyText texto={'<script>x</script><b>y</b>'} />);
    expect(container.querySelector('script, b')).toBeNull();
  });
});
